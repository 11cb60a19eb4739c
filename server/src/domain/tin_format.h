#pragma once

// The shape of a Ghanaian taxpayer identification number, checked before anyone is asked.
//
// Two forms are in use: the revenue authority's own eleven characters, a letter for the kind of
// taxpayer (P individual, C company, G government, Q and V other bodies) and ten digits
// ("C0001234567"); and, since individuals' numbers moved to the national identity card, the card's
// personal number "GHA-" nine digits "-" one digit ("GHA-123456789-0").

#include <optional>
#include <string>
#include <string_view>

namespace lumeno::domain {

// The number in its written form (capital letters; the card number with its hyphens), or nullopt
// when `tin` has neither form. Surrounding spaces are ignored, and a card number may be typed
// without its hyphens.
std::optional<std::string> NormaliseGhanaTin(std::string_view tin);

}  // namespace lumeno::domain
