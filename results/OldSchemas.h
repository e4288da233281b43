#pragma once

// What the files of earlier builds hold otherwise than this build writes, read in one place, so
// that --compare reads every file written since schema 1. A file without `schema` is of schema 1.
// Schema 1 wrote "no difference" where schema 2 reads "the same" or "undecided", and no
// `margin_percent`; files written before ways had keys name a way by its `name` alone.

#include "results/ResultsJson.h"

#include <QJsonObject>

#include <optional>
#include <string>

namespace varnel::json {

// Why the file's schema is none that this build reads; nothing where it reads it.
std::optional<std::string> SchemaRefusal(const QJsonObject& root);

// The way that a way's object names: by its key, which stays when a way's name in the reports
// changes; by its name in a file written before ways had keys.
std::optional<TMeasuredWay> WayOfJson(const QJsonObject& object);

} // namespace varnel::json
