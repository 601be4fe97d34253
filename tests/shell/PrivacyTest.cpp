/*
 * Covers the consent dialog at start-up and the opening of web addresses. The dialog tests run a
 * real start-up with a browser that only records, and check that the game scene, index 1, stays
 * closed until the dialog is accepted. The acceptance travels through Corv::SaveData to the save
 * file and from there into the next session. The last test runs a real external program through
 * SystemBrowser and reads back what it was given.
 */
#include "platform/sdk/Browser.h"
#include "platform/ui/RectTransform.h"
#include "shell/AlertDialog.h"
#include "shell/LoadScript.h"
#include "shell/save/Nrbf.h"
#include "shell/save/SaveStore.h"
#include "tests/shell/ShellFixture.h"
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace Corvanth;
using testing_support::ShellFixture;
using testing_support::TempDir;

namespace {

// Writes into a list it does not own. The list belongs to the fixture and so outlives the engine
// that holds this browser.
struct RecordingBrowser : platform::Browser {
    std::vector<std::string>* opened;
    explicit RecordingBrowser(std::vector<std::string>* opened) : opened(opened) {}
    void OpenURL(const std::string& url) override { opened->push_back(url); }
};

struct Privacy : ShellFixture, ::testing::Test {
    std::vector<std::string> opened;

    void StartWithConsent() {
        WriteAsset("SettingsData.json", R"({"releaseSettings": {"checkPrivacyPolicy": true,
            "privacyPolicyTitle": "Privacy", "privacyPolicyDescription": "We keep it local.",
            "privacyPolicyURL": "https://example.invalid/p?a=1&b=2"}})");
        // The order matters: the settings must be there before Start, and the browser can be
        // swapped only once the engine exists, but before a frame lets anything be tapped.
        Start();
        engine().sdk.browser = std::make_unique<RecordingBrowser>(&opened);
    }
    // The handle is tested first, because with no dialog made there is nothing to ask.
    bool DialogUp() { return Corv::Hide::privacyDialog && Corv::Hide::privacyDialog->shown(); }
    // A finger down and up at a canvas point, a frame each.
    void Tap(glm::vec2 at) {
        engine().input.PointerDown(at);
        Frames(1);
        engine().input.PointerUp(at);
        Frames(1);
    }
    // Finds the button's centre on the 720 x 1280 canvas, so the test does not depend on the
    // card's layout.
    void TapOn(const platform::Ref<platform::PointerHandler>& button) {
        ASSERT_TRUE(button);
        Tap(platform::ElementRect(button->gameObject(), {720, 1280}).centre());
    }
};

// The policy button, a tap beside the card and the escape key all bring the dialog back, and
// loading waits; only "OK" lets the game scene open, saves the acceptance at once, and a later
// start shows no dialog.
TEST_F(Privacy, DialogComesBackUntilOkAndTheAcceptanceSkipsItNextTime) {
    StartWithConsent();
    Frames(1);
    ASSERT_TRUE(DialogUp());
    // Kept through all the reopenings below, so it relies on the same dialog object being shown
    // again, not on a new one being built.
    const AlertDialog& dialog = *Corv::Hide::privacyDialog;
    TapOn(dialog.neutral);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/p?a=1&b=2"});
    EXPECT_TRUE(DialogUp());
    Tap({20, 20}); // beside the card
    EXPECT_TRUE(DialogUp());
    engine().input.TapKey("escape");
    Frames(1);
    EXPECT_TRUE(DialogUp());
    // 120 frames are 2 s, well past the 0.625 s an undisturbed start-up takes.
    Frames(120);
    EXPECT_EQ(engine().activeSceneIndex(), 0) << "loading waits for the consent";
    EXPECT_FALSE(Corv::SaveData->privacyPolicyAccepted);

    TapOn(dialog.positive);
    EXPECT_TRUE(Corv::SaveData->privacyPolicyAccepted);
    // Waits for the store's writer, so the file read next is the finished one.
    ASSERT_TRUE(Corv::Hide::Store()->Flush());
    std::ifstream file(data.path / "save.data", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    const auto stored = save::Parse(bytes);
    ASSERT_TRUE(stored.record);
    EXPECT_TRUE(stored.record->privacyPolicyAccepted) << "saved at once";
    EXPECT_TRUE(RunUntil([&] { return engine().activeSceneIndex() == 1; }));
    // Still the single opening from the policy button: neither the comebacks nor "OK" opened the
    // address again.
    EXPECT_EQ(opened.size(), 1u);

    // Ends the session but keeps the data directory, so the second start finds the stored
    // acceptance.
    session.reset();
    StartWithConsent();
    Frames(1);
    EXPECT_FALSE(Corv::Hide::privacyDialog);
    EXPECT_TRUE(RunUntil([&] { return engine().activeSceneIndex() == 1; }));
    EXPECT_NEAR(now(), 0.625, ShellFixture::kFrame) << "the start-up's own time, no wait";
}

TEST_F(Privacy, TheShippedStartUpShowsNoDialog) {
    Start();
    EXPECT_TRUE(RunUntil([&] { return engine().activeSceneIndex() == 1; }));
    EXPECT_FALSE(Corv::Hide::privacyDialog);
    // Skipping the dialog must not count as consent, or turning the check on later would never
    // ask.
    EXPECT_FALSE(Corv::SaveData->privacyPolicyAccepted);
}

// The address reaches the opener as its one argument, byte for byte: nothing in it is run.
TEST(SystemBrowser, HandsTheAddressOverAsOneArgumentWithoutAShell) {
    TempDir dir;
    const auto opener = dir.path / "opener";
    const auto out = dir.path / "args";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out.string()
                          << ".tmp\" && mv \"" << out.string() << ".tmp\" \"" << out.string()
                          << "\"\n";
    chmod(opener.c_str(), 0755);
    platform::Console console;
    platform::SystemBrowser browser(console, opener.string());
    // Holds a space, an ampersand, a command substitution, a semicolon and both kinds of quote. If
    // a shell read it, touch would create the file "ran", which is checked for below.
    const std::string url =
        "https://example.invalid/a b?x=1&y=$(touch " + (dir.path / "ran").string() + ");echo 'q\"";
    browser.OpenURL(url);
    // The opener is a separate process, so its result is polled for, at most 500 x 10 ms = 5 s.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string count, got;
    std::getline(in, count);
    std::getline(in, got);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(got, url);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "ran"));
    EXPECT_TRUE(console.Entries().empty());

    // With no such program the failure must be logged once, with the address in the text. The
    // console was empty until here, so the one entry comes from this call.
    platform::SystemBrowser none(console, "bonepit-no-such-opener");
    none.OpenURL("https://example.invalid/");
    ASSERT_EQ(console.Entries().size(), 1u);
    EXPECT_NE(console.Entries()[0].text.find("https://example.invalid/"), std::string::npos);
}

} // namespace
