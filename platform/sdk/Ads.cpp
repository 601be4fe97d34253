/*
 * Plays an ad network locally, with outcomes set by a mode instead of real ads. Calls such as Load
 * and Show change slot state and post notes, and Pump moves everything forward: it counts down the
 * ad on screen, settles pending loads, reports initialization once, then hands the queued notes to
 * each kind's listener. Without regular Pump calls no load completes and no listener hears
 * anything.
 */
#include "platform/sdk/Ads.h"

namespace platform {

std::optional<LocalAdNetwork::Mode> LocalAdNetwork::ParseMode(const std::string& text) {
    if (text == "ready") return Mode::Ready;
    if (text == "unavailable") return Mode::Unavailable;
    if (text == "flaky") return Mode::Flaky;
    return std::nullopt;
}

std::optional<LocalAdNetwork::Outcome> LocalAdNetwork::ParseOutcome(const std::string& text) {
    if (text == "watch") return Outcome::Watch;
    if (text == "skip") return Outcome::Skip;
    return std::nullopt;
}

void LocalAdNetwork::Initialize(std::function<void()> initialized) {
    onInitialized = std::move(initialized);
}

void LocalAdNetwork::Subscribe(AdKind kind, Listener listener) {
    slot(kind).listener = std::move(listener);
}

void LocalAdNetwork::Load(AdKind kind, const std::string& /*unitId*/) {
    Slot& s = slot(kind);
    if (s.loading || s.ready) return; // one load at a time, as a network keeps one ad per unit
    s.loading = true;
    ++loads;
    // Decided here, so a later mode change leaves a pending load alone. The count is shared by all
    // kinds: in Flaky, an interstitial load (1) fails and a rewarded load after it (2) succeeds.
    s.fails = mode == Mode::Unavailable || (mode == Mode::Flaky && loads % 2 == 1);
}

bool LocalAdNetwork::IsReady(AdKind kind) const {
    return slot(kind).ready;
}

void LocalAdNetwork::Show(AdKind kind) {
    Slot& s = slot(kind);
    if (!s.ready || onScreen) {
        Post(kind, AdNote::DisplayFailed);
        return;
    }
    // Showing uses the ad up, so the next Show needs a new Load.
    s.ready = false;
    onScreen = kind;
    remaining = countdownSeconds;
    Post(kind, AdNote::Displayed);
}

void LocalAdNetwork::CreateBanner(const std::string& /*unitId*/, unsigned /*backgroundRgba*/) {
    bannerCreated = true;
    Post(AdKind::Banner, mode == Mode::Unavailable ? AdNote::LoadFailed : AdNote::Loaded,
         mode == Mode::Unavailable ? kNoFillError : 0);
}

void LocalAdNetwork::TapAd() {
    if (onScreen) Post(*onScreen, AdNote::Clicked);
}

void LocalAdNetwork::Choose(Outcome outcome) {
    chosen = outcome;
}

// Needs an ad on screen. The reward is posted before Hidden, so a listener knows of it by the time
// the ad closes.
void LocalAdNetwork::End(bool watched) {
    const AdKind kind = *onScreen;
    onScreen.reset();
    chosen.reset();
    if (watched && kind == AdKind::Rewarded) Post(kind, AdNote::RewardReceived);
    Post(kind, AdNote::Hidden);
}

void LocalAdNetwork::Pump(double realDeltaSeconds) {
    if (onScreen) {
        // Repeated subtraction leaves residue: 1.0 less ten steps of 0.1 is about 1.4e-16, hence
        // the small tolerance below.
        remaining -= realDeltaSeconds;
        if (chosen)
            End(*chosen == Outcome::Watch);
        else if (remaining <= 1e-9)
            End(true);
    }
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded}) {
        Slot& s = slot(kind);
        if (!s.loading) continue;
        s.loading = false;
        s.ready = !s.fails;
        Post(kind, s.fails ? AdNote::LoadFailed : AdNote::Loaded, s.fails ? kNoFillError : 0);
    }
    if (onInitialized) {
        // Moved out first, so the callback runs once and may itself call Initialize.
        auto done = std::move(onInitialized);
        onInitialized = nullptr;
        done();
    }
    // Most pumps find nothing, and an empty deque still allocates.
    if (queue.empty()) return;
    // Listeners may show or load again; what they cause waits for the next pump.
    std::deque<Note> due;
    due.swap(queue);
    for (const Note& n : due)
        if (const Listener& l = slot(n.kind).listener) l(n.note, n.code);
}

} // namespace platform
