#include "visitors/AiPoints.h"
#include "platform/core/Engine.h"
#include "visitors/AiController.h"

bool AiPoints::Available(const Point& p) {
    return !p.taken && p.tr && p.tr->activeInHierarchy();
}

int AiPoints::AvailableCount() const {
    int n = 0;
    for (const Point& p : points)
        n += Available(p);
    return n;
}

// Counted first and then walked to the chosen one, so picking a point builds no list; the draw
// is the same as an index into the free points in array order.
AiPoints::Point* AiPoints::GetRandomPoint() {
    const int n = AvailableCount();
    if (n == 0) return nullptr;
    int k = engine().random.Range(0, n);
    for (Point& p : points)
        if (Available(p) && k-- == 0) return &p;
    return nullptr;
}

AiPoints::Point* AiPoints::GetPointName(const std::string& n) {
    for (Point& p : points)
        if (p.pointName == n) return &p;
    return nullptr;
}
