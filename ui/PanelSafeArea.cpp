/*
 * Stretches the panel between anchors computed as fractions of the screen, recomputing them when
 * the safe area differs from the last one seen.
 */
#include "ui/PanelSafeArea.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

void PanelSafeArea::Initialise() {
    auto* rt = gameObject().GetComponent<platform::RectTransform>();
    if (!rt) rt = gameObject().AddComponent<platform::RectTransform>();
    Panel = rt;
    // With no size or offset of its own, the panel's edges lie exactly on its anchors.
    rt->sizeDelta = {0, 0};
    rt->anchoredPosition = {0, 0};
    gameObject().name = "pan_safeArea";
    Refresh();
}

void PanelSafeArea::Refresh() {
    const platform::Screen::Area area = GetSafeArea();
    if (!(area == LastSafeArea)) ApplySafeArea(area);
}

void PanelSafeArea::ApplySafeArea(platform::Screen::Area r) {
    LastSafeArea = r;
    if (!Panel) return;
    const glm::vec2 screen = platform::Screen::size;
    if (screen.x <= 0 || screen.y <= 0) return;
    // The safe area counts from the bottom; the canvas's anchors from the top.
    Panel->anchorMin = {r.x / screen.x, 1 - (r.y + r.height) / screen.y};
    // On a screen 2000 high, a safe area with y 100 and height 1700 gives vertical anchors of 0.1
    // and 0.95.
    Panel->anchorMax = {(r.x + r.width) / screen.x, 1 - r.y / screen.y};
}

void PanelSafeArea::OnFrame() {
    SetEnabled(false);
    Initialise();
}
