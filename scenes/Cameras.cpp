/*
 * Creates the main camera and the virtual cameras round the player, and hands them to the game
 * manager. Tuning sections replace the default shots, and BuildCameras then applies one shot to
 * each camera object in a single loop. Nothing here sets whom the cameras follow; the returned rig
 * lists them so that the caller can do it.
 */
#include "scenes/Cameras.h"
#include "economy/GameManager.h"
#include "platform/render/Camera.h"
#include "scenes/tuning/TuningReader.h"

namespace scenes {

using platform::GameObject;

void CameraTuning::Shot::Read(TuningReader& r) {
    r.Vector("offset", offset);
    r.Vector("look", look);
    r.Number("fieldOfView", fieldOfView, 1);
}

void CameraTuning::Read(TuningReader& r) {
    r.Section("normal", [&](TuningReader& s) { normal.Read(s); });
    r.Section("work", [&](TuningReader& s) { work.Read(s); });
    r.Section("elevator", [&](TuningReader& s) { elevator.Read(s); });
    r.Section("museum", [&](TuningReader& s) { museum.Read(s); });
}

CameraRig BuildCameras(platform::Engine& engine, GameManager& gm, const CameraTuning& tuning) {
    CameraRig rig;
    GameObject* main = engine.CreateObject("MainCamera");
    gm.cameraBrain = main->AddComponent<platform::CameraBrain>();
    rig.lens = main->AddComponent<platform::Camera>();
    gm.objNormalCam = engine.CreateObject("CamNormal");
    gm.camWork = engine.CreateObject("CamWork", nullptr, false);
    gm.camElevator = engine.CreateObject("CamElevator", nullptr, false);
    gm.objMusCam = engine.CreateObject("CamMuseum", nullptr, false);
    // Takes raw pointers at once, so the four objects must exist by now. Its order is also the
    // order of `rig.shots`: normal, work, elevator, museum.
    const std::pair<GameObject*, const CameraTuning::Shot*> shots[] = {
        {gm.objNormalCam.Get(), &tuning.normal},
        {gm.camWork.Get(), &tuning.work},
        {gm.camElevator.Get(), &tuning.elevator},
        {gm.objMusCam.Get(), &tuning.museum}};
    for (const auto& [object, shot] : shots) {
        auto* vcam = object->AddComponent<platform::VirtualCamera>();
        vcam->offset = shot->offset;
        vcam->lookOffset = shot->look;
        vcam->fieldOfView = shot->fieldOfView;
        vcam->avoidObstacles = true; // the pit's walls and the rim never hide the player
        rig.shots.push_back(vcam);
    }
    return rig;
}

} // namespace scenes
