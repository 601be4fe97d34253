#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <string>
#include <vector>

class AiController;

// The points of interest of one museum and who holds each. A point is usable only while its
// place is active in the hierarchy, so the points of stands not yet on display are skipped.
class AiPoints : public platform::Component {
  public:
    struct Point {
        std::string pointName;
        platform::Ref<platform::GameObject> tr;
        platform::Ref<platform::GameObject> lookPoint; // may be absent: stood at without turning
        platform::Ref<AiController> taken;

        void Take(AiController* ai) { taken = ai; }
    };

    std::vector<Point> points;

    // The free, usable points in array order (a destroyed holder counts as none).
    std::vector<Point*> GetAvailablePoints();
    // One of them at random, or null when none is free.
    Point* GetRandomPoint();
    Point* GetPointName(const std::string& n);
};
