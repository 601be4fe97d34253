#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// What a receiver is paid in. The numbers are stored in the save file; never renumber.
enum class PayType : int32_t { Money = 0, Bones = 1, Bones2 = 2, Bones3 = 3 };

inline constexpr PayType kAllPayTypes[] = {PayType::Money, PayType::Bones, PayType::Bones2,
                                           PayType::Bones3};

constexpr std::string_view PayTypeName(PayType type) {
    switch (type) {
    case PayType::Money:
        return "Money";
    case PayType::Bones:
        return "Bones";
    case PayType::Bones2:
        return "Bones2";
    case PayType::Bones3:
        return "Bones3";
    }
    return {};
}

constexpr std::optional<PayType> PayTypeFromName(std::string_view name) {
    for (PayType type : kAllPayTypes)
        if (PayTypeName(type) == name) return type;
    return std::nullopt;
}
