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

    // Free (a destroyed holder counts as none) and usable.
    static bool Available(const Point& p);
    int AvailableCount() const;
    // One of the available points at random, or null when none is.
    Point* GetRandomPoint();
    Point* GetPointName(const std::string& n);
};
