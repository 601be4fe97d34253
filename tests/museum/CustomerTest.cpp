/*
 * Checks how a museum customer turns bones into money, and how the black market opens for ten
 * seconds after a rewarded ad and then closes again. The fixture builds both with the scene's own
 * builder; tests place the player in a pay zone or call Enter and PayMe directly, then step frames
 * and read the balance, the triggers and the countdown. The static AdScript::isFree stands in for
 * a watched ad when true, and a request is declined when it is false.
 */
#include "monetisation/AdScript.h"
#include "museum/CustomerDump.h"
#include "museum/CustomerScript.h"
#include "platform/ui/Image.h"
#include "presentation/DamageIndicator.h"
#include "scenes/Customers.h"
#include "tests/transfers/TransfersFixture.h"
#include <gtest/gtest.h>

using testing_support::TransfersFixture;

namespace {

// The game's customer and black market, built by the scene's own builder east and west of the
// fixture's player, open as the museum's first level leaves them, with the floating numbers.
struct CustomerFixture : TransfersFixture {
    CustomerScript* customer = nullptr;
    CustomerScript* market = nullptr;
    DamageIndicator* numbers = nullptr;

    // The price of one bone: at 4, a sale of five pays 20.
    explicit CustomerFixture(int giveMoney = 4) {
        auto* indicator = engine.CreateObject("Numbers")->AddComponent<DamageIndicator>();
        // The indicator calls this to make its number objects. The text sits on a child object, so
        // the part with DamageTextScript can be placed as a whole.
        indicator->prefText = [](platform::Engine& e) {
            platform::GameObject* o = e.CreateObject("Number");
            o->AddComponent<DamageTextScript>();
            e.CreateObject("Text", o)->AddComponent<platform::Text>();
            return o;
        };
        numbers = indicator;
        gm->objCustomorTut = engine.CreateObject("CustomerTut", nullptr, false);
        scenes::CustomersTuning t;
        t.customer.place = {6, 0, 0};
        t.customer.giveMoney = giveMoney;
        t.blackMarket.place = {-6, 0, 0};
        scenes::BuildCustomers(engine, *workPlace, {0, 0, 0}, t, *gm);
        customer = workPlace->customer.Get();
        market = workPlace->blackMarket->GetComponent<CustomerScript>();
        customer->gameObject().SetActive(true);
        market->gameObject().SetActive(true);
        // One frame with both switched on lets them settle before a test reads them.
        Frames(1);
    }
    // The flag is static. Clearing it here also covers a test that a failed ASSERT ends early.
    ~CustomerFixture() { AdScript::isFree = false; }

    // The place where bones are taken belongs to the pay object, so a player put at the customer's
    // own position may be elsewhere.
    glm::vec3 ZoneOf(const CustomerScript& c) { return c.payObject->transform().position(); }
    int Money() { return save().currency; }
    int Sells() {
        int n = 0;
        // The volume is part of the match, so a Sell sound played at another volume is not
        // counted.
        for (const SoundManager::Play& p : sounds->played)
            n += p.sound == SoundManager::SoundType::Sell && p.volume == 0.2f;
        return n;
    }
    DamageTextScript& LastNumber() {
        return *numbers->damageTexts[size_t(numbers->index - 1) % numbers->damageTexts.size()];
    }
};

TEST(Customer, SevenBonesMakeOneSaleOfFiveAndLeaveTwoInTheReceiver) {
    CustomerFixture f;
    EXPECT_EQ(f.customer->txtMoney->text, "X4");
    // Both guides are switched on first, so that finding them off later proves that the sale did
    // it.
    f.gm->spline->SetActive(true);
    f.gm->objCustomorTut->SetActive(true);
    f.GiveBones(7);
    f.Place(f.ZoneOf(*f.customer));
    const PayObject& receiver = *f.customer->payObject;
    // Holds each new balance in order, so a payment split in two or made twice would show as an
    // extra entry.
    std::vector<int> moneySeen{f.Money()};
    int haveAtSale = -1;
    for (int i = 0; i < 60 * 6; ++i) {
        f.Frames(1);
        if (f.Money() != moneySeen.back()) {
            moneySeen.push_back(f.Money());
            // Read in the very frame the money changes. By the end of the run the last two bones
            // have been received, and the emptied state could no longer be seen.
            haveAtSale = receiver.payTypes[0].have;
        }
    }
    EXPECT_EQ(moneySeen, (std::vector<int>{0, 20})) << "paid once, for five bones at four";
    EXPECT_EQ(haveAtSale, 0) << "the looping receiver empties itself at the sale";
    EXPECT_EQ(receiver.payTypes[0].have, 2);
    // Nothing is still on its way, so the two bones counted as received complete the seven.
    EXPECT_EQ(receiver.payTypes[0].sending, 0);
    EXPECT_EQ(f.save().bones1, 0);
    EXPECT_EQ(f.LastNumber().txt->text, "+20");
    EXPECT_FALSE(f.gm->spline->activeSelf()) << "the first sale ends the guides";
    EXPECT_FALSE(f.gm->objCustomorTut->activeSelf());
}

TEST(Customer, PayMeAddsThePriceShowsItAndIsHeardOnlyNearThePlayer) {
    CustomerFixture f(5);
    const glm::vec3 at = f.customer->transform().position();
    // The sound's limit is exclusive: heard at 3.9, silent at exactly 4. The payment and the
    // number do not depend on the distance.
    const struct {
        float distance;
        bool heard;
    } cases[] = {{0, true}, {3.9f, true}, {4.0f, false}, {7, false}};
    for (const auto& c : cases) {
        f.Frames(10); // past the sound's gate
        f.Place(at + glm::vec3(0, 0, -c.distance));
        const int money = f.Money(), sells = f.Sells();
        f.customer->PayMe(3);
        EXPECT_EQ(f.Money() - money, 15) << c.distance;
        EXPECT_EQ(f.LastNumber().txt->text, "+15") << c.distance;
        const glm::vec3 shown = f.LastNumber().transform().position();
        // The number appears within one unit of a point two above the customer; the 0.0001 allows
        // for float rounding.
        EXPECT_LE(glm::distance(shown, at + glm::vec3(0, 2, 0)), 1.0001f) << c.distance;
        EXPECT_EQ(f.Sells() - sells, c.heard ? 1 : 0) << c.distance;
    }
}

// Opened by a watched advertisement, the market sells for its ten seconds with its countdown
// running down, then closes under a player who stays and takes nothing more from him.
TEST(BlackMarket, OpenForTenSecondsThenSellsNothingToAPlayerWhoStayed) {
    CustomerFixture f;
    CustomerScript& m = *f.market;
    EXPECT_EQ(m.txtMoney->text, "X8");
    EXPECT_TRUE(m.objAdIcon->activeSelf());
    EXPECT_FALSE(m.objTimer->activeSelf());
    // The two triggers swap roles: the ad trigger is on while the market is closed, the pay
    // trigger while it is open.
    EXPECT_TRUE(m.triggerAd->enabled());
    EXPECT_FALSE(m.triggerPay->enabled());
    AdScript::isFree = true;
    f.GiveBones(100);
    f.Place(f.ZoneOf(m));
    ASSERT_TRUE(f.RunUntil([&] { return m.active; }, 30));
    AdScript::isFree = false; // asking again once it closes is declined
    const double opened = f.engine.time.time;
    // Ten seconds at 60 frames take 1/600 from the fill per frame, so this allows one frame to
    // have passed since the opening.
    EXPECT_GT(m.imgFill->fillAmount, 1 - 1.5f / 600);
    EXPECT_FALSE(m.objAdIcon->activeSelf());
    EXPECT_TRUE(m.objTimer->activeSelf());
    float lastFill = m.imgFill->fillAmount;
    bool falling = true;
    int dumped = 0;
    // The extra second keeps the loop finite if the market fails to close, and the duration check
    // then reports it.
    while (m.active && f.engine.time.time < opened + 11) {
        // Saved before each frame, because closing sets the fill back to 1. After the loop this
        // holds the last value seen while open.
        lastFill = m.imgFill->fillAmount;
        f.Frames(1);
        // The closing frame is left out for the same reason: its jump back to 1 is not part of the
        // countdown.
        if (m.active) falling = falling && m.imgFill->fillAmount < lastFill;
        // Half a frame either side of the 5 s mark, so that a single frame qualifies. The count
        // below confirms that the block ran once.
        if (std::abs(f.engine.time.time - (opened + 5)) < 0.5 / 60) {
            nlohmann::ordered_json state;
            DumpCustomer(m, "blackMarket", state);
            ++dumped;
            EXPECT_TRUE(state["customers"][0]["open"]);
            EXPECT_NEAR(state["customers"][0]["fill"].get<float>(), 0.5f, 0.01f);
        }
    }
    EXPECT_EQ(dumped, 1) << "the dump was read halfway";
    EXPECT_FALSE(m.active);
    EXPECT_NEAR(f.engine.time.time - opened, 10, 1.5 / 60);
    EXPECT_TRUE(falling) << "the countdown only runs down";
    EXPECT_LT(lastFill, 1.5f / 600) << "and ends at 0";
    EXPECT_GT(f.Money(), 0) << "it sold while open";
    EXPECT_EQ(m.imgFill->fillAmount, 1);
    EXPECT_FALSE(m.triggerPay->enabled());
    EXPECT_TRUE(m.triggerAd->enabled());
    EXPECT_TRUE(m.objAdIcon->activeSelf());
    nlohmann::ordered_json state;
    DumpCustomer(m, "blackMarket", state);
    EXPECT_FALSE(state["customers"][0]["open"]) << "shown, but closed";

    // Taken after closing, so the next 3 s test the case of a player who never left the zone and
    // still carries bones.
    const int bones = f.save().bones1;
    f.Frames(60 * 3);
    EXPECT_EQ(f.save().bones1, bones) << "nothing more is taken from the player who stayed";
    EXPECT_FALSE(f.sender().payObject);
    EXPECT_FALSE(m.active) << "the advertisement asked for again was declined";
    EXPECT_EQ(m.payObject->payTypes[0].sending, 0);
}

TEST(BlackMarket, EnterAsksForAnAdvertisementOnlyWhileClosed) {
    const struct {
        const char* name;
        bool market, free, openBefore, openAfter;
    } cases[] = {
        {"ordinary customer", false, true, false, false},
        {"closed, watched", true, true, false, true},
        {"closed, declined", true, false, false, false},
        {"already open", true, true, true, true},
    };
    for (const auto& c : cases) {
        CustomerFixture f;
        CustomerScript& target = c.market ? *f.market : *f.customer;
        if (c.openBefore) {
            // The market is opened by Enter itself, and 3 of its 10 s then pass, so the fill
            // stands at 0.7 before the second Enter.
            AdScript::isFree = true;
            target.Enter();
            f.Frames(60 * 3);
        }
        // No frame is stepped between this reading and the last check, so a countdown that was not
        // restarted must match exactly.
        const float fill = f.market->imgFill->fillAmount;
        AdScript::isFree = c.free;
        target.Enter();
        EXPECT_EQ(target.active, c.openAfter) << c.name;
        // The ordinary customer is checked for staying inactive alone; the trigger and icon swap
        // belongs to the market.
        if (c.market) {
            EXPECT_EQ(target.triggerPay->enabled(), c.openAfter) << c.name;
            EXPECT_EQ(target.objAdIcon->activeSelf(), !c.openAfter) << c.name;
        }
        if (c.openBefore) {
            EXPECT_NEAR(fill, 0.7f, 0.01f);
            EXPECT_EQ(f.market->imgFill->fillAmount, fill) << "the countdown was not restarted";
        }
    }
}

} // namespace
