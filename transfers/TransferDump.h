#pragma once
#include <nlohmann/json.hpp>
#include <string>

class PayObject;
class PayPool;

// "receivers" (each builder of receivers appends its own) and "itemsInFlight".
void DumpTransfers(const PayPool* pool, nlohmann::ordered_json& state);
nlohmann::ordered_json DumpReceiver(const PayObject& receiver, const std::string& name,
                                    const std::string& kind);
