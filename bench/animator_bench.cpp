#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include <benchmark/benchmark.h>

namespace {

// What one character's animator pays each frame: its speed and climbing speed set, and the
// speed read back by the pose, with the parameters a worker carries already present.
void BM_AnimatorCharacterFrame(benchmark::State& state) {
    platform::Engine engine;
    auto* anim = engine.CreateObject("Model")->AddComponent<platform::Animator>();
    anim->SetFloat("speed", 0);
    anim->SetBool("shovel", true);
    anim->SetBool("sholve", true);
    anim->SetBool("bike", false);
    anim->SetBool("climb", false);
    anim->SetTrigger("dig");
    anim->SetFloat("climbSpeed", 0);
    float v = 0;
    for (auto _ : state) {
        v += 0.25f;
        anim->SetFloat("speed", v);
        anim->SetFloat("climbSpeed", -v);
        benchmark::DoNotOptimize(anim->GetFloat("speed"));
    }
}
BENCHMARK(BM_AnimatorCharacterFrame);

} // namespace
