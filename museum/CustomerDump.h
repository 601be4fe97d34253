#pragma once
#include <nlohmann/json.hpp>
#include <string>

class CustomerScript;

// Appends the customer to "customers" (name, open, the countdown's fill, position) and its
// receiver to "receivers".
void DumpCustomer(const CustomerScript& customer, const std::string& name,
                  nlohmann::ordered_json& state);
