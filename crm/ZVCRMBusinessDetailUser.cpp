/*
 * Maps a user's JSON keys to members and accepts numbers sent as text for two of them; other
 * values take the base class's path.
 */
#include "crm/ZVCRMBusinessDetailUser.h"

#include "platform/core/Text.h"

#include <charconv>
#include <cmath>

const ZVFieldTable<ZVCRMBusinessDetailUser>& ZVCRMBusinessDetailUser::fieldTable() {
    using M = ZVCRMBusinessDetailUser;
    static const ZVFieldTable<M> table{
        {"name", &M::name},
        {"userZovatgye", &M::userZovatgye},
        {"userZovaye", &M::userZovaye},
    };
    return table;
}

void ZVCRMBusinessDetailUser::setValue(const kit::Json& value, std::string_view key) {
    if ((key == "userZovatgye" || key == "userZovaye") && value.is_string()) {
        const std::string text = kit::trimWhitespaceAndNewlines(value.get_ref<const std::string&>());
        double number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // The whole trimmed text must be one finite number: " 12.5 " gives 12.5, while "", "12abc"
        // and "inf" leave the member unchanged.
        if (error == std::errc() && end == text.data() + text.size() && !text.empty() && std::isfinite(number)) {
            (key == "userZovaye" ? userZovaye : userZovatgye) = number;
        }
        // Returns even when parsing failed, so the base never sees the rejected text.
        return;
    }
    ZVModel::setValue(value, key);
}
