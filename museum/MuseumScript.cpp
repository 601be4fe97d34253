/*
 * Moves the museum from level to level as its stands are completed. CheckLevelComplete raises
 * `level` and passes the new levels to Reveal, which shows them at once on restore. During play it
 * stops the player, queues the camera shots and, after a delay, lets UpgradeDelay play the
 * building's animation and start the sequences that show stands and decoration. RefreshText keeps
 * the counter on the next level's board, and CurrentText reads that same board.
 */
#include "museum/MuseumScript.h"
#include "economy/GameManager.h"
#include "museum/DinoStand.h"
#include "museum/WorkPlace.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "player/JoystickMovement.h"
#include "player/PlayerScript.h"
#include "presentation/CameraManager.h"
#include "presentation/UnlockShot.h"
#include "transfers/PayObject.h"
#include <algorithm>

namespace {
void Show(const platform::Ref<platform::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}
} // namespace

// l must be a valid index into upgrades. A level without stands is complete.
bool MuseumScript::LevelComplete(int l) const {
    return std::all_of(upgrades[size_t(l)].dinoStands.begin(), upgrades[size_t(l)].dinoStands.end(),
                       [](const auto& stand) {
                           // A missing stand or one without a receiver counts as done, so it
                           // cannot block the level.
                           return !stand || !stand->payObject || stand->payObject->CheckFinish();
                       });
}

// Levels without stands are passed in the same call as the level before them, and every level
// reached is revealed once.
void MuseumScript::CheckLevelComplete(bool start) {
    const int from = level;
    while (level < Count() && LevelComplete(level)) {
        // Runs before the increment, so the board of the level just reached gets the full count,
        // such as 3/3.
        RefreshText(true);
        ++level;
    }
    // Nothing to reveal if no level was gained; past the last upgrade there is no entry to index.
    // Going from 0 to 2 reveals levels 1 and 2.
    if (level == from || level >= Count()) return;
    Reveal(from + 1, start);
}

void MuseumScript::Reveal(int from, bool start) {
    const bool openShops = from <= 1; // the first upgrade is reached now
    if (start) {
        OpenShops(false);
        // Starting at normalized time 1 puts the building straight into its finished pose.
        if (anim) anim->Play(upgrades[size_t(level)].animName, 0, 1);
        for (int l = from; l <= level; ++l)
            ShowLevel(l, true, true);
        return;
    }
    // Paired with the release in QueueShots; each path there has to let the player go again.
    StopPlayer(true);
    QueueShots(openShops);
    // Kept in a member because UpgradeDelay runs later and needs the first level to show.
    revealFrom = from;
    Invoke("UpgradeDelay", kUpgradeDelay, [self = platform::Ref<MuseumScript>(this)] {
        if (self) self->UpgradeDelay();
    });
}

void MuseumScript::QueueShots(bool openShops) {
    const auto release = [] { StopPlayer(false); };
    CameraManager* director = CameraManager::scr.Get();
    // Without a camera manager the shops open directly and the player is freed at once.
    if (!director) {
        if (openShops) OpenShops(true);
        release();
        return;
    }
    // When several levels are passed together, only the last one gets a shot.
    platform::GameObject* cam = upgrades[size_t(level)].cam.Get();
    if (!openShops) {
        director->AddToQueue(cam, kLevelShot, release);
        return;
    }
    WorkPlace* wp = workPlace.Get();
    director->AddToQueue(cam, kLevelShot);
    const platform::Ref<MuseumScript> self(this);
    // The workplace is looked up again inside the callback, since it or the museum may be gone
    // when the shot comes round.
    director->AddToQueue(wp ? wp->camCustomer.Get() : nullptr, kOpeningShot, {}, [self] {
        WorkPlace* place = self ? self->workPlace.Get() : nullptr;
        if (place && place->customer) place->customer->gameObject().SetActive(true);
        GameManager* gm = GameManager::instance.Get();
        if (gm && place && place->boneID == BoneID::bone1) {
            Show(gm->spline, true);
            Show(gm->objCustomorTut, true);
        }
    });
    // The release hangs on the last shot, so the player stays stopped through all three.
    director->AddToQueue(wp ? wp->camBlackmarket.Get() : nullptr, kOpeningShot, release, [self] {
        WorkPlace* place = self ? self->workPlace.Get() : nullptr;
        if (place) Show(place->blackMarket, true);
    });
}

// At restore the customer and the black market are simply there.
void MuseumScript::OpenShops(bool withGuides) {
    WorkPlace* wp = workPlace.Get();
    if (!wp) return;
    if (wp->customer) wp->customer->gameObject().SetActive(true);
    Show(wp->blackMarket, true);
    GameManager* gm = GameManager::instance.Get();
    // The guides appear only at the bone1 workplace, and not on restore.
    if (withGuides && gm && wp->boneID == BoneID::bone1) {
        Show(gm->spline, true);
        Show(gm->objCustomorTut, true);
    }
}

void MuseumScript::UpgradeDelay() {
    // The level may have moved past the end during the delay.
    if (level >= Count()) return;
    if (anim) anim->Play(upgrades[size_t(level)].animName, 0, 0);
    for (int l = std::max(revealFrom, 0); l <= level; ++l) {
        StartSequence(DinoDelay(l));
        StartSequence(DecoDelay(l));
    }
}

platform::Sequence MuseumScript::DinoDelay(int l) {
    co_await platform::WaitSeconds(kRevealDelay);
    ShowLevel(l, true, false);
    // Comes after ShowLevel, so that the new stands are already active when they are checked.
    if (workPlace) workPlace->CheckDinoStand(true);
}

platform::Sequence MuseumScript::DecoDelay(int l) {
    co_await platform::WaitSeconds(kRevealDelay);
    ShowLevel(l, false, true);
}

void MuseumScript::ShowLevel(int l, bool stands, bool deco) {
    const Upgrade& u = upgrades[size_t(l)];
    if (stands)
        for (const auto& stand : u.dinoStands)
            if (stand) stand->gameObject().SetActive(true);
    if (deco)
        for (const auto& object : u.deco)
            Show(object, true);
}

void MuseumScript::RefreshText(bool finish) {
    // Only the board of the next level is up.
    for (int l = 0; l < Count(); ++l)
        if (const auto& txt = upgrades[size_t(l)].txtDinoFinish)
            txt->gameObject().SetActive(l == level + 1);
    // The last level has no next board to fill.
    if (level + 1 >= Count()) return;
    int total = 0;
    for (int l = 0; l <= level; ++l)
        total += int(upgrades[size_t(l)].dinoStands.size());
    platform::Text* txt = upgrades[size_t(level) + 1].txtDinoFinish.Get();
    if (!txt) return;
    // On completion the total is used as it stands: DinoStand::Finish sets its finish flag only
    // after CheckLevelComplete, so a count now would miss the stand just completed.
    int done = total;
    if (!finish) {
        done = 0;
        for (const Upgrade& u : upgrades)
            for (const auto& stand : u.dinoStands)
                done += stand && stand->finish;
    }
    // The total covers levels 0 up to the current one. At level 1, with 1 and 3 stands and 2
    // finished, the board reads 2/4, the first number in green.
    txt->text = "<color=#7FFF65>" + std::to_string(done) + "</color>/" + std::to_string(total);
}

const platform::Text* MuseumScript::CurrentText() const {
    // Same limit as in RefreshText; the result is also null when the next level has no board.
    if (level + 1 >= Count()) return nullptr;
    return upgrades[size_t(level) + 1].txtDinoFinish.Get();
}
