/*
 * Writes one character's state into the JSON under "player", replacing an entry already there; a
 * character with no workplace gets a null island, and one with no joystick mover reports
 * stopMovement as false.
 */
#include "player/PlayerDump.h"
#include "museum/WorkPlace.h"
#include "player/JoystickMovement.h"
#include "player/PlayerScript.h"

void DumpPlayer(const PlayerScript& player, nlohmann::ordered_json& state) {
    // Indexed by the integer value of Status, so the names must keep the order of that enum.
    static const char* const statusNames[] = {"Workplace", "Ladder", "Ground", "Museum"};
    const glm::vec3 p = player.transform().position();
    state["player"] = {
        {"position", {p.x, p.y, p.z}},
        {"status", statusNames[int(player.status)]},
        {"level", player.playerLevel},
        {"capacity", player.capacityInt},
        {"totalDig", player.totalDig},
        {"stopMovement", player.joystickMovement && player.joystickMovement->stopMovement},
        {"island", player.currentWorkPlace ? nlohmann::ordered_json(player.currentWorkPlace->ID)
                                           : nlohmann::ordered_json(nullptr)}};
}
