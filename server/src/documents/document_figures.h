#pragma once

// Whether a document a device pushed adds up. The device computed its levies and totals with the
// shared arithmetic (domain/money.h) and stored the rates it used on the document; the service
// recomputes every line from its quantity, price, discount and category with those rates and the
// document's price mode, then the document's sums, total and balances (a foreign document's as
// domain::Settle has them: settled once its foreign balance is paid), and refuses the document
// when a stored figure differs, naming the first one. A flat-rate document records its flat rate
// as the VAT rate and 0 for the other levies, which the standard arithmetic reproduces exactly;
// one that recorded the standard rates is checked against the flat rate in force (4 %).

#include <nlohmann/json.hpp>

#include "common/status.h"

namespace lumeno::documents {

// `doc` is a completed document record (entities.h). OK, or a VALIDATION_ERROR whose message
// names the first figure that does not add up and the figure expected.
Status CheckDocumentFigures(const nlohmann::json& doc);

}  // namespace lumeno::documents
