#include "tests/physics/PhysicsFixture.h"
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::PhysicsFixture;

namespace {

// A body that stays where the test puts it.
Rigidbody* Kinematic(GameObject* o) {
    auto* body = o->AddComponent<Rigidbody>();
    body->isKinematic = true;
    return body;
}

} // namespace

TEST(Triggers, EnterStayExitToBothSides) {
    PhysicsFixture f;
    BoxCollider* zone = f.Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    f.Log(&zone->gameObject(), "zone");
    SphereCollider* bone = f.Sphere("Bone", {5, 0, 0}, 0.2f);
    Kinematic(&bone->gameObject());
    f.Log(&bone->gameObject(), "bone");

    f.Steps(1);
    EXPECT_THAT(f.log, IsEmpty());
    bone->transform().localPosition = {1.1f, 0, 0}; // overlapping the face by 0.1
    f.Steps(3);
    bone->transform().localPosition = {5, 0, 0};
    f.Steps(2);
    // Enter on the first step, stay after, exit once; the zone registered first, so its side
    // is told first.
    EXPECT_THAT(f.log, ElementsAre("zone.enter:Bone", "bone.enter:Zone", "zone.stay:Bone",
                                   "bone.stay:Zone", "zone.stay:Bone", "bone.stay:Zone",
                                   "zone.exit:Bone", "bone.exit:Zone"));
}

TEST(Triggers, WhichPairsReport) {
    enum Side { StaticSolid, StaticTrigger, BodySolid, BodyTrigger };
    struct Case {
        const char* name;
        Side first, second;
        bool sameBody;
        bool reports;
    };
    const Case cases[] = {
        {"two static triggers", StaticTrigger, StaticTrigger, false, false},
        {"static trigger on static geometry", StaticTrigger, StaticSolid, false, false},
        {"two solid bodies", BodySolid, BodySolid, false, false},
        {"solid body in a static trigger", BodySolid, StaticTrigger, false, true},
        {"trigger body on static geometry", BodyTrigger, StaticSolid, false, true},
        {"trigger body on a solid body", BodyTrigger, BodySolid, false, true},
        {"two trigger bodies", BodyTrigger, BodyTrigger, false, true},
        {"two parts of one body", BodyTrigger, BodySolid, true, false},
    };
    for (const Case& c : cases) {
        PhysicsFixture f;
        GameObject* sharedBody = f.Object("Shared", {0, 0, 0});
        Kinematic(sharedBody);
        auto make = [&](Side side, const std::string& name, glm::vec3 at) {
            const bool body = side == BodySolid || side == BodyTrigger;
            const bool trigger = side == StaticTrigger || side == BodyTrigger;
            GameObject* parent = body && c.sameBody ? sharedBody : nullptr;
            SphereCollider* s = f.Sphere(name, at, 0.5f, trigger, parent);
            if (body && !c.sameBody) Kinematic(&s->gameObject());
            f.Log(&s->gameObject(), name);
        };
        make(c.first, "A", {0, 0, 0});
        make(c.second, "B", {0.5f, 0, 0});
        f.Steps(2);
        if (c.reports)
            EXPECT_THAT(f.log, ElementsAre("A.enter:B", "B.enter:A", "A.stay:B", "B.stay:A"))
                << c.name;
        else
            EXPECT_THAT(f.log, IsEmpty()) << c.name;
    }
}

// A character: mover and logger on the root, its trigger capsule on a child.
struct CharacterScene : PhysicsFixture {
    CharacterScene() {
        brick1 = Box("Brick1", {0, 0.5f, 0}, {1, 1, 1}, true);
        Log(&brick1->gameObject(), "brick1");
        brick2 = Box("Brick2", {0.6f, 0.5f, 0}, {1, 1, 1}, true);
        Log(&brick2->gameObject(), "brick2");
        mover = Character("Character", {5, 0, 0});
        root = &mover->gameObject();
        Log(root, "char");
        GameObject* child = Object("Sensor", {0, 0.9f, 0}, root);
        sensor = child->AddComponent<CapsuleCollider>();
        sensor->isTrigger = true;
        sensor->radius = 0.4f;
        sensor->height = 1.8f;
        sensorLog = Log(child, "sensor");
    }
    void Arrive() { root->transform.localPosition = {0.3f, 0, 0}; }
    BoxCollider *brick1, *brick2;
    CharacterController* mover;
    GameObject* root;
    CapsuleCollider* sensor;
    testing_support::TriggerLog* sensorLog;
};

TEST(Triggers, PairsInRegistrationOrderAndTheBodyObjectIsTold) {
    CharacterScene s;
    s.Arrive();
    s.Steps(1);
    EXPECT_THAT(s.log,
                ElementsAre("brick1.enter:Sensor", "sensor.enter:Brick1", "char.enter:Brick1",
                            "brick2.enter:Sensor", "sensor.enter:Brick2", "char.enter:Brick2"));
    EXPECT_EQ(s.sensor->attachedRigidbody(), nullptr) << "the body is a mover, not a Rigidbody";

    // Switching off the mover leaves the character's trigger working.
    s.log.clear();
    s.mover->SetEnabled(false);
    s.Steps(1);
    EXPECT_THAT(s.log, ElementsAre("brick1.stay:Sensor", "sensor.stay:Brick1", "char.stay:Brick1",
                                   "brick2.stay:Sensor", "sensor.stay:Brick2", "char.stay:Brick2"));
}

TEST(Triggers, LeavingTheWorldForgetsPairsWithoutExit) {
    struct Case {
        const char* name;
        std::function<void(CharacterScene&)> leave, back;
        std::vector<std::string> enter; // the one that came back registered last: told last
    };
    const std::vector<std::string> brickBack = {"sensor.enter:Brick1", "char.enter:Brick1",
                                                "brick1.enter:Sensor"};
    const std::vector<std::string> sensorBack = {"brick1.enter:Sensor", "sensor.enter:Brick1",
                                                 "char.enter:Brick1"};
    const Case cases[] = {
        {"collider disabled", [](CharacterScene& s) { s.brick1->SetEnabled(false); },
         [](CharacterScene& s) { s.brick1->SetEnabled(true); }, brickBack},
        {"object deactivated", [](CharacterScene& s) { s.brick1->gameObject().SetActive(false); },
         [](CharacterScene& s) { s.brick1->gameObject().SetActive(true); }, brickBack},
        {"parent of the sensor deactivated", [](CharacterScene& s) { s.root->SetActive(false); },
         [](CharacterScene& s) { s.root->SetActive(true); }, sensorBack},
    };
    for (const Case& c : cases) {
        CharacterScene s;
        s.brick2->gameObject().SetActive(false);
        s.Arrive();
        s.Steps(1);
        s.log.clear();
        c.leave(s);
        s.Steps(2);
        EXPECT_THAT(s.log, IsEmpty()) << c.name;
        // Back over a collider already inside: enter on the next step.
        c.back(s);
        s.Steps(1);
        EXPECT_EQ(s.log, c.enter) << c.name;
    }
}

TEST(Triggers, DestroyedColliderIsNeverSeenAgain) {
    CharacterScene s;
    s.Arrive();
    s.Steps(1);
    s.log.clear();
    // Destroyed from inside a call-in, in a frame of three steps: its pairs are dropped at
    // once, nothing refers to it in the later steps, and no exit follows.
    s.sensorLog->hook = [&](const std::string&, Collider& other) {
        if (other.gameObject().name == "Brick1") s.engine.Destroy(&other.gameObject());
    };
    s.engine.RunFrame(3 * s.engine.time.fixedDeltaTime);
    ASSERT_EQ(s.engine.time.physicsStepsThisFrame, 3);
    s.Steps(2);
    std::vector<std::string> expected = {"brick1.stay:Sensor", "sensor.stay:Brick1"};
    for (int step = 0; step < 5; ++step)
        expected.insert(expected.end(),
                        {"brick2.stay:Sensor", "sensor.stay:Brick2", "char.stay:Brick2"});
    EXPECT_EQ(s.log, expected);
    EXPECT_EQ(s.engine.Find("Brick1"), nullptr);
}

TEST(Triggers, DeactivatedInACallInGetsNoMoreCallsThatStep) {
    // The sensor's side turns brick 1 off: the character root, told after the sensor, does not
    // hear of it; brick 2, which registered later, is unaffected.
    {
        CharacterScene s;
        s.sensorLog->hook = [&](const std::string&, Collider& other) {
            if (other.gameObject().name == "Brick1") other.gameObject().SetActive(false);
        };
        s.Arrive();
        s.Steps(2);
        EXPECT_THAT(s.log,
                    ElementsAre("brick1.enter:Sensor", "sensor.enter:Brick1", "brick2.enter:Sensor",
                                "sensor.enter:Brick2", "char.enter:Brick2", "brick2.stay:Sensor",
                                "sensor.stay:Brick2", "char.stay:Brick2"));
    }
    // The brick turns the sensor off from its own side: no side of any pair of the sensor is
    // told anything more.
    {
        CharacterScene s;
        auto* brickLog = s.brick1->gameObject().GetComponent<testing_support::TriggerLog>();
        brickLog->hook = [&](const std::string&, Collider& other) {
            other.gameObject().SetActive(false);
        };
        s.Arrive();
        s.Steps(2);
        EXPECT_THAT(s.log, ElementsAre("brick1.enter:Sensor"));
    }
}

TEST(Triggers, TeleportsAndMovedStaticsCountOnTheNextStep) {
    PhysicsFixture f;
    BoxCollider* zone = f.Box("Zone", {0, 0, 0}, {1, 1, 1}, true);
    f.Log(&zone->gameObject(), "zone");
    GameObject* carrier = f.Object("Carrier", {10, 0, 0});
    Kinematic(carrier);
    SphereCollider* bone = f.Sphere("Bone", {0, 0, 0}, 0.1f, false, carrier);
    (void)bone;
    f.Steps(1);

    carrier->transform.localPosition = {0, 0, 0}; // the bone is carried into the zone
    EXPECT_THAT(f.log, IsEmpty());
    f.Steps(1);
    EXPECT_THAT(f.log, ElementsAre("zone.enter:Bone"));

    f.log.clear();
    zone->transform().localPosition = {0, 5, 0}; // the zone moves away
    f.Steps(1);
    EXPECT_THAT(f.log, ElementsAre("zone.exit:Bone"));
}

// A zone two levels down moves with every change above it, and the resting body inside is told
// on the next step.
TEST(Triggers, StaticsFollowEveryChangeAboveThem) {
    struct Case {
        const char* what;
        std::function<void(GameObject& grand, GameObject& mid, GameObject& far)> change;
    };
    const Case cases[] = {
        {"grandparent moved",
         [](GameObject& g, GameObject&, GameObject&) {
             g.transform.localPosition = {0, 5, 0};
         }},
        {"grandparent turned",
         [](GameObject& g, GameObject&, GameObject&) {
             g.transform.localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
         }},
        {"grandparent scaled",
         [](GameObject& g, GameObject&, GameObject&) { g.transform.localScale = glm::vec3(3); }},
        {"parent given another parent",
         [](GameObject&, GameObject& m, GameObject& far) { m.SetParent(&far, false); }},
    };
    for (const Case& c : cases) {
        PhysicsFixture f;
        GameObject* grand = f.Object("Grand", {0, 0, 0});
        GameObject* mid = f.Object("Mid", {1, 0, 0}, grand);
        BoxCollider* zone = f.Box("Zone", {1, 0, 0}, {1, 1, 1}, true, mid);
        f.Log(&zone->gameObject(), "zone");
        GameObject* far = f.Object("Far", {20, 0, 0});
        GameObject* bone = f.Object("Bone", {2, 0, 0});
        Kinematic(bone);
        bone->AddComponent<SphereCollider>()->radius = 0.1f;
        f.Steps(2);
        c.change(*grand, *mid, *far);
        f.Steps(1);
        EXPECT_THAT(f.log, ElementsAre("zone.enter:Bone", "zone.stay:Bone", "zone.exit:Bone"))
            << c.what;
    }
}

// A zone whose components take no trigger call-ins is passed over; a listener added to it later,
// or to the body's object, hears the very next step.
TEST(Triggers, AListenerAddedToASilentSideHearsTheNextStep) {
    PhysicsFixture f;
    BoxCollider* zone = f.Box("Zone", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* carrier = f.Object("Carrier", {0, 0, 0});
    Kinematic(carrier);
    f.Sphere("Bone", {0, 0, 0}, 0.1f, false, carrier);
    f.Steps(3);
    f.Log(&zone->gameObject(), "zone");
    f.Log(carrier, "carrier");
    f.Steps(1);
    EXPECT_THAT(f.log, ElementsAre("zone.stay:Bone", "carrier.stay:Zone"));
}

// A body resting in a zone, neither moving: the pair goes on as it was until one of its shapes
// or kinds changes without a move, and another body coming and going leaves it alone.
TEST(Triggers, AnUnmovedPairFollowsEveryChangeOfShapeOrKind) {
    struct Case {
        const char* what;
        std::function<void(BoxCollider& zone, SphereCollider& bone)> change;
    };
    const Case cases[] = {
        {"zone shrunk", [](BoxCollider& z, SphereCollider&) { z.size = glm::vec3(0.01f); }},
        {"zone's centre moved",
         [](BoxCollider& z, SphereCollider&) {
             z.center = {0, 5, 0};
         }},
        {"zone made solid", [](BoxCollider& z, SphereCollider&) { z.isTrigger = false; }},
        {"bone's centre moved",
         [](BoxCollider&, SphereCollider& b) {
             b.center = {5, 0, 0};
         }},
    };
    for (const Case& c : cases) {
        PhysicsFixture f;
        BoxCollider* zone = f.Box("Zone", {0, 0, 0}, {1, 1, 1}, true);
        f.Log(&zone->gameObject(), "zone");
        SphereCollider* bone = f.Sphere("Bone", {0.3f, 0, 0}, 0.1f);
        Kinematic(&bone->gameObject());
        f.Steps(2);
        SphereCollider* passer = f.Sphere("Passer", {0, 0, 0}, 0.1f);
        Kinematic(&passer->gameObject());
        f.Steps(1);
        passer->gameObject().SetActive(false);
        f.Steps(1);
        c.change(*zone, *bone);
        f.Steps(2);
        EXPECT_THAT(f.log, ElementsAre("zone.enter:Bone", "zone.stay:Bone", "zone.stay:Bone",
                                       "zone.enter:Passer", "zone.stay:Bone", "zone.exit:Bone"))
            << c.what;
    }
}

// A collider's kind follows its parents: handed to a body in place, a resting piece of static
// geometry in a zone becomes part of that body and reports; handed back, it stops. Handing its
// parent over counts the same, though the piece's own parent never changes.
TEST(Triggers, AColliderHandedToABodyInPlaceTakesItsKind) {
    for (bool viaParent : {false, true}) {
        PhysicsFixture f;
        BoxCollider* zone = f.Box("Zone", {0, 0, 0}, {1, 1, 1}, true);
        f.Log(&zone->gameObject(), "zone");
        GameObject* carrier = f.Object("Carrier", {0, 0, 0});
        Kinematic(carrier);
        GameObject* holder = f.Object("Holder", {0, 0, 0});
        SphereCollider* piece = f.Sphere("Piece", {0.3f, 0, 0}, 0.1f, false, holder);
        GameObject& handed = viaParent ? *holder : piece->gameObject();
        f.Steps(1);
        handed.SetParent(carrier, true);
        f.Steps(2);
        handed.SetParent(viaParent ? nullptr : holder, true);
        f.Steps(1);
        EXPECT_THAT(f.log, ElementsAre("zone.enter:Piece", "zone.stay:Piece", "zone.exit:Piece"))
            << "via parent " << viaParent;
    }
}

// A pair nobody hears is passed over only while no component is attached anywhere: a listener
// added by another pair's call-in mid-step is started before the next step and hears it then.
TEST(Triggers, AListenerAddedInACallInHearsAQuietPairFromTheNextStep) {
    PhysicsFixture f;
    BoxCollider* first = f.Box("First", {0, 0, 0}, {1, 1, 1}, true);
    BoxCollider* second = f.Box("Second", {10, 0, 0}, {1, 1, 1}, true);
    Kinematic(&f.Sphere("A", {0, 0, 0}, 0.1f)->gameObject());
    Kinematic(&f.Sphere("B", {10, 0, 0}, 0.1f)->gameObject());
    f.Steps(3);
    bool added = false;
    f.Log(&first->gameObject(), "first")->hook = [&](const std::string&, Collider&) {
        if (!std::exchange(added, true)) f.Log(&second->gameObject(), "second");
    };
    f.Steps(2);
    EXPECT_THAT(f.log, ElementsAre("first.stay:A", "first.stay:A", "second.stay:B"));
}

// A moving pair nobody hears is passed over only while both sides tell the same objects: a
// collider handed to a listening body mid-overlap is heard through it from the next step.
TEST(Triggers, AQuietMovingPairHandedToAListeningBodyIsHeard) {
    PhysicsFixture f;
    f.Box("Zone", {0, 0, 0}, {10, 10, 10}, true);
    GameObject* silent = f.Object("Silent", {0, 0, 0});
    Kinematic(silent);
    GameObject* heard = f.Object("Heard", {0, 0, 0});
    Kinematic(heard);
    f.Log(heard, "heard");
    SphereCollider* piece = f.Sphere("Piece", {0, 0, 0}, 0.1f, false, silent);
    const auto stepMoving = [&](int n) {
        for (int i = 0; i < n; ++i) {
            piece->transform().localPosition += glm::vec3(0.01f, 0, 0);
            f.Steps(1);
        }
    };
    stepMoving(3);
    EXPECT_THAT(f.log, IsEmpty());
    piece->gameObject().SetParent(heard, true);
    stepMoving(2);
    EXPECT_THAT(f.log, ElementsAre("heard.stay:Zone", "heard.stay:Zone"));
}

// A zone moved a little, staying in the same grid cells, meets a moving body where it is now.
TEST(Triggers, AStaticMovedWithinItsCellsMeetsMovingBodiesWhereItIs) {
    PhysicsFixture f;
    BoxCollider* zone = f.Box("Zone", {1.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, true);
    f.Log(&zone->gameObject(), "zone");
    GameObject* bone = f.Object("Bone", {0.3f, 0.5f, 0.5f});
    Kinematic(bone);
    bone->AddComponent<SphereCollider>()->radius = 0.1f;
    const auto stepMoving = [&](int n) {
        for (int i = 0; i < n; ++i) {
            bone->transform.localPosition += glm::vec3(0, 0.001f, 0);
            f.Steps(1);
        }
    };
    stepMoving(2);
    zone->transform().localPosition = {0.5f, 0.5f, 0.5f};
    stepMoving(2);
    zone->transform().localPosition = {1.5f, 0.5f, 0.5f};
    stepMoving(1);
    EXPECT_THAT(f.log, ElementsAre("zone.enter:Bone", "zone.stay:Bone", "zone.exit:Bone"));
}

// The world looks only at colliders it was told of; every way a collider can change between
// steps must tell it. Each case starts with a zone and a resting body apart and makes them meet.
TEST(Triggers, EveryChangeBetweenStepsIsSeen) {
    struct Case {
        const char* name;
        std::function<void(BoxCollider& zone, GameObject& holder)> change;
    };
    const Case cases[] = {
        {"zone grown",
         [](BoxCollider& zone, GameObject&) {
             zone.size = {12, 2, 2};
         }},
        {"zone's centre moved",
         [](BoxCollider& zone, GameObject&) {
             zone.center = {5, 0, 0};
         }},
        {"zone's parent moved",
         [](BoxCollider&, GameObject& holder) {
             holder.transform.localPosition = {5, 0, 0};
         }},
        {"zone moved to another parent",
         [](BoxCollider& zone, GameObject&) {
             GameObject* far = zone.engine().CreateObject("Far");
             far->transform.localPosition = {5, 0, 0};
             zone.gameObject().SetParent(far, false);
         }},
        // A long pause of the steps: more moves than are queued for the world.
        {"zone moved back and forth many times",
         [](BoxCollider& zone, GameObject&) {
             for (int i = 0; i < 70000; ++i) {
                 zone.transform().localPosition = {i % 2 ? 5.0f : 0.0f, 0, 0};
                 zone.transform().LocalToWorldMatrix();
             }
         }},
    };
    for (const Case& c : cases) {
        PhysicsFixture f;
        GameObject* holder = f.Object("Holder", {0, 0, 0});
        BoxCollider* zone = f.Box("Zone", {0, 0, 0}, {2, 2, 2}, true, holder);
        f.Log(&zone->gameObject(), "zone");
        SphereCollider* bone = f.Sphere("Bone", {5, 0, 0}, 0.2f);
        Kinematic(&bone->gameObject());
        f.Steps(2);
        ASSERT_THAT(f.log, IsEmpty()) << c.name;
        c.change(*zone, *holder);
        f.Steps(1);
        EXPECT_THAT(f.log, ElementsAre("zone.enter:Bone")) << c.name;
    }
}

// Bodies whose layer ignores every body's are left out of the bodies' sweep; a new layer among
// the bodies, a layer written or a rule changed brings them back.
TEST(Triggers, ABodyLeftOutByItsLayerPairsOnceItsLayerOrTheRulesAllowIt) {
    const auto pair = [](bool byLayer) {
        PhysicsFixture f;
        for (int layer = 0; layer < 32; ++layer)
            if (layer != 5) f.world().IgnoreLayerTriggers(4, layer);
        SphereCollider* a = f.Sphere("A", {0, 0, 0}, 0.5f, true);
        SphereCollider* b = f.Sphere("B", {0.5f, 0, 0}, 0.5f, true);
        for (SphereCollider* s : {a, b}) {
            Kinematic(&s->gameObject());
            s->layer = 4;
        }
        f.Log(&a->gameObject(), "a");
        f.Steps(2);
        EXPECT_THAT(f.log, IsEmpty());
        if (byLayer)
            b->layer = 5;
        else
            f.world().IgnoreLayerTriggers(4, 4, false);
        f.Steps(1);
        return f.log;
    };
    EXPECT_THAT(pair(true), ElementsAre("a.enter:B"));
    EXPECT_THAT(pair(false), ElementsAre("a.enter:B"));
}

TEST(Triggers, LayersThatIgnoreEachOtherMakeNoPairs) {
    PhysicsFixture f;
    f.world().IgnoreLayerTriggers(2, 2);
    EXPECT_TRUE(f.world().LayerTriggersIgnored(2, 2));
    EXPECT_FALSE(f.world().LayerTriggersIgnored(2, 0));
    SphereCollider* a = f.Sphere("A", {0, 0, 0}, 0.5f, true);
    SphereCollider* b = f.Sphere("B", {0.5f, 0, 0}, 0.5f, true);
    SphereCollider* c = f.Sphere("C", {-0.5f, 0, 0}, 0.5f, true);
    for (SphereCollider* s : {a, b, c})
        Kinematic(&s->gameObject());
    a->layer = 2;
    b->layer = 2;
    f.Log(&a->gameObject(), "a");
    f.Steps(1);
    EXPECT_THAT(f.log, ElementsAre("a.enter:C")); // c is on layer 0

    // Moved onto the ignored layer while touching: the pair ends; ignoring a pair that stands
    // ends it too; no longer ignoring starts it again.
    f.log.clear();
    c->layer = 2;
    f.Steps(1);
    EXPECT_THAT(f.log, ElementsAre("a.exit:C"));
    f.log.clear();
    f.world().IgnoreLayerTriggers(2, 2, false);
    f.Steps(1);
    EXPECT_THAT(f.log, ElementsAre("a.enter:B", "a.enter:C"));
    f.log.clear();
    f.world().IgnoreLayerTriggers(2, 2);
    f.Steps(1);
    EXPECT_THAT(f.log, ElementsAre("a.exit:B", "a.exit:C"));
}

// Bodies on several layers, some layers ignoring others or themselves, are swept layer against
// layer; what pairs must be what checking every two bodies finds, over moves that reorder them.
TEST(Triggers, BodiesOnManyLayersPairAsEveryTwoCheckedFind) {
    struct Body {
        SphereCollider* collider;
        int layer;
    };
    PhysicsFixture f;
    f.world().IgnoreLayerTriggers(1, 1);
    f.world().IgnoreLayerTriggers(2, 3);
    f.world().IgnoreLayerTriggers(0, 3);
    uint32_t seed = 12345;
    const auto next = [&](float span) { // a small LCG: the same bodies every run
        seed = seed * 1664525u + 1013904223u;
        return span * float(seed >> 8) / float(1u << 24);
    };
    std::vector<Body> bodies;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "B" + std::to_string(i);
        SphereCollider* s =
            f.Sphere(name, {next(12), next(2), 0}, 0.3f + next(0.4f), /*trigger*/ i % 3 != 0);
        Kinematic(&s->gameObject());
        s->layer = i % 4;
        f.Log(&s->gameObject(), name);
        bodies.push_back({s, i % 4});
    }
    for (int round = 0; round < 3; ++round) {
        f.log.clear();
        for (const Body& b : bodies)
            b.collider->transform().localPosition = {next(12), next(2), 0};
        f.Steps(1);
        std::vector<std::string> expected;
        for (size_t i = 0; i < bodies.size(); ++i)
            for (size_t j = 0; j < bodies.size(); ++j) {
                const Body &a = bodies[i], &b = bodies[j];
                const float reach = a.collider->radius + b.collider->radius;
                if (i == j || !(a.collider->isTrigger || b.collider->isTrigger) ||
                    f.world().LayerTriggersIgnored(a.layer, b.layer) ||
                    glm::distance(a.collider->transform().position(),
                                  b.collider->transform().position()) > reach)
                    continue;
                expected.push_back(a.collider->gameObject().name + ":" +
                                   b.collider->gameObject().name);
            }
        // This round's pairs, entered or staying, as "self:other".
        std::vector<std::string> found;
        for (const std::string& line : f.log)
            if (line.find(".exit:") == std::string::npos) {
                const size_t dot = line.find('.'), colon = line.find(':');
                found.push_back(line.substr(0, dot) + line.substr(colon));
            }
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected) << "round " << round;
        EXPECT_GT(expected.size(), 10u); // the rounds do find pairs
    }
}

// A trigger on a layer that pairs with triggers only meets the zones it stands in, not the
// floor under it nor a solid body beside it; with the rule lifted it meets them again.
TEST(Triggers, ALayerPairingWithTriggersOnlyLeavesSolidsOut) {
    PhysicsFixture f;
    f.world().PairWithTriggersOnly(3);
    EXPECT_TRUE(f.world().PairsWithTriggersOnly(3));
    EXPECT_FALSE(f.world().PairsWithTriggersOnly(0));
    f.Floor();
    f.Box("Zone", {0, 1, 0}, {4, 2, 4}, true);
    SphereCollider* rock = f.Sphere("Rock", {0.6f, 0.5f, 0}, 0.3f);
    Kinematic(&rock->gameObject());
    SphereCollider* digger = f.Sphere("Digger", {0, 0.4f, 0}, 0.5f, true);
    Kinematic(&digger->gameObject());
    digger->layer = 3;
    f.Log(&digger->gameObject(), "digger");
    f.Steps(1);
    EXPECT_THAT(f.log, ElementsAre("digger.enter:Zone"));
    f.log.clear();
    f.world().PairWithTriggersOnly(3, false);
    f.Steps(1);
    EXPECT_THAT(f.log, ElementsAre("digger.enter:Floor", "digger.stay:Zone", "digger.enter:Rock"));
}

// A body looks only at the statics its layer pairs with; a rule lifted, a static's layer or the
// body's own layer written makes it look at the others again.
TEST(Triggers, ABodyMeetsTheStaticsItsLayerPairsWithAsRulesAndLayersChange) {
    struct Case {
        const char* name;
        std::function<void(PhysicsFixture&, BoxCollider& zone, SphereCollider& body)> change;
    };
    const Case cases[] = {
        {"rule lifted", [](PhysicsFixture& f, BoxCollider&,
                           SphereCollider&) { f.world().IgnoreLayerTriggers(4, 0, false); }},
        {"zone's layer written",
         [](PhysicsFixture&, BoxCollider& zone, SphereCollider&) { zone.layer = 5; }},
        {"body's layer written",
         [](PhysicsFixture&, BoxCollider&, SphereCollider& body) { body.layer = 6; }},
    };
    for (const Case& c : cases) {
        PhysicsFixture f;
        f.world().IgnoreLayerTriggers(4, 0);
        BoxCollider* zone = f.Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
        BoxCollider* desk = f.Box("Desk", {0, 0, 0}, {1, 1, 1}, true);
        desk->layer = 5;
        SphereCollider* body = f.Sphere("Body", {0, 0, 0}, 0.3f, true);
        Kinematic(&body->gameObject());
        body->layer = 4;
        f.Log(&body->gameObject(), "body");
        f.Steps(2);
        EXPECT_THAT(f.log, ElementsAre("body.enter:Desk", "body.stay:Desk")) << c.name;
        f.log.clear();
        c.change(f, *zone, *body);
        f.Steps(1);
        EXPECT_THAT(f.log, ElementsAre("body.enter:Zone", "body.stay:Desk")) << c.name;
    }
}
