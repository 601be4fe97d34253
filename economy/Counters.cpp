/*
 * Copies economy state into the interface: the money text, the level bar with its timed effect,
 * the level-up panel and the saved-level label. Values come from the save record or the live
 * player, and widgets that are not wired are skipped. Opening the panel stops the player's
 * joystick movement and closing it lets it go again, so each UpdatePanel needs a later Close.
 */
#include "economy/CurrencyScript.h"
#include "economy/GameManager.h"
#include "economy/PlayerLevelManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/JoystickMovement.h"
#include "player/PlayerScript.h"
#include "shell/Corv.h"
#include "ui/AnimationPopup.h"
#include "ui/ImageFadeIn.h"

using Corvanth::Corv;

std::string CurrencyScript::Format(long long amount) {
    return std::to_string(amount);
}

void CurrencyScript::Refresh(bool plus) {
    // Without a save record the counter reads 0; shown is updated even when there is no text to
    // write.
    shown = Corv::SaveData ? Corv::SaveData->currency : 0;
    lastGrown = plus;
    if (txt) txt->text = Format(shown);
    if (plus && popup) popup->StartPopup(false);
}

// ------------------------------------------------------------------------------ level bar

void PlayerLevelManager::OnStart() {
    player = PlayerScript::scr;
    Fill();
    RefreshText();
}

void PlayerLevelManager::Refresh() {
    Fill();
    RefreshText();
}

void PlayerLevelManager::Fill() {
    // Reads the live player, so a bar started before its player still follows it.
    if (!player) player = PlayerScript::scr;
    // The bar is set 0.01 short of the real share: 0.5 fills 0.49, and 0 passes -0.01, since
    // nothing clamps it here.
    if (player && fill) fill->fillAmount = player->levelPercent - 0.01f;
}

void PlayerLevelManager::RefreshText() {
    if (!player) player = PlayerScript::scr;
    if (player && lvlText) lvlText->text = std::to_string(player->playerLevel + 1);
}

void PlayerLevelManager::LevelUp() {
    ++levelUps;
    if (animLevelUp) {
        platform::GameObject& effect = animLevelUp->gameObject();
        // Has to be read before SetActive(true), after which it could no longer tell a fresh
        // effect from one still showing.
        const bool wasShown = effect.activeSelf();
        effect.SetActive(true);
        animLevelUp->Play("LevelUp");
        // An effect still showing starts over, pop-up included.
        if (auto* pop = effect.GetComponent<AnimationPopup>(); pop && wasShown)
            pop->StartPopup(false);
    }
    if (GameManager::instance) GameManager::instance->EventLevelUp();
    Invoke("ShowPanel", kEffectSeconds, [this] { ShowPanel(); });
}

// Ends the effect by hiding its object, kEffectSeconds after LevelUp; the level panel is opened by
// UpdatePanel instead.
void PlayerLevelManager::ShowPanel() {
    if (animLevelUp) animLevelUp->gameObject().SetActive(false);
}

// ------------------------------------------------------------------------- level-up panel

void LevelPanelManager::UpdatePanel() {
    close = false;
    if (imgBack) imgBack->raycastTarget = true;
    if (objPanel) objPanel->SetActive(true);
    PlayerScript* player = PlayerScript::scr.Get();
    if (player && player->joystickMovement) player->joystickMovement->stopMovement = true;
    if (popup) popup->StartPopup(false);
    if (fade) fade->StartFade(false);
    if (!player) return;
    // Evaluates the capacity curve one level back, so the player must already hold the new level.
    // At playerLevel 3 the old capacity is taken at 2, while the heading reads LEVEL 4.
    if (capacityPre)
        capacityPre->text =
            std::to_string(int(player->capacity.Evaluate(float(player->playerLevel - 1))));
    if (capacityNext) capacityNext->text = std::to_string(player->capacityInt);
    if (level) level->text = "LEVEL " + std::to_string(player->playerLevel + 1);
}

void LevelPanelManager::Close() {
    // A second Close would replay the closing animations and release a movement stop set since by
    // someone else.
    if (close) return;
    PlayerScript* player = PlayerScript::scr.Get();
    if (player && player->joystickMovement) player->joystickMovement->stopMovement = false;
    close = true;
    if (imgBack) imgBack->raycastTarget = false;
    if (popup) popup->StartPopup(true);
    if (fade) fade->StartFade(true);
}

// -------------------------------------------------------------------------- level label

void GetCurrentLevel::OnStart() {
    text = gameObject().GetComponent<platform::Text>();
    GetTextType();
}

void GetCurrentLevel::GetTextType() {
    if (!text) return;
    const long long saved = Corv::SaveData ? Corv::SaveData->level : 0;
    // With 4 saved, the completed label shows 4 and the other types show 5, the level after it.
    const long long n = textType == TextType::levelCompleted ? saved : saved + 1;
    // Stands in when no settings are loaded, so the label still gets its wording.
    const Corvanth::SettingsData::UISettings defaults;
    const auto& ui = Corv::Settings ? Corv::Settings->uiSettings : defaults;
    std::string label = ui.levelText + " " + std::to_string(n);
    if (textType == TextType::levelCompleted) label += " " + ui.levelCompletedText;
    if (textType == TextType::levelFailed) label += " " + ui.levelFailedText;
    text->text = label;
}
