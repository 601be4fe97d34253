/*
 * Finds points for visitors; the pointers it returns lead into the points vector and become
 * invalid if that vector is resized.
 */
#include "visitors/AiPoints.h"
#include "platform/core/Engine.h"
#include "visitors/AiController.h"

std::vector<AiPoints::Point*> AiPoints::GetAvailablePoints() {
    std::vector<Point*> free;
    for (Point& p : points)
        if (!p.taken && p.tr && p.tr->activeInHierarchy()) free.push_back(&p);
    return free;
}

AiPoints::Point* AiPoints::GetRandomPoint() {
    const std::vector<Point*> free = GetAvailablePoints();
    // An empty list has no valid index to draw.
    if (free.empty()) return nullptr;
    return free[size_t(engine().random.Range(0, int(free.size())))];
}

AiPoints::Point* AiPoints::GetPointName(const std::string& n) {
    for (Point& p : points)
        if (p.pointName == n) return &p;
    return nullptr;
}
