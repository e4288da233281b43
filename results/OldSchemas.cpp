/*
 * Settles which schemas can be read and which way an object in the file names, so that differences
 * between old and new files stay in one place.
 */
#include "results/OldSchemas.h"

#include "results/JsonKeys.h"
#include "results/JsonParts.h"
#include "results/ResultsJson.h"

#include <QJsonValue>

#include <cmath>

namespace varnel::json {

std::optional<std::string> SchemaRefusal(const QJsonObject& root)
{
    const QJsonValue schema = root[key::Schema];
    // A fraction fails the floor test and is refused, even where it lies between two schemas that
    // are read.
    if (!root.contains(key::Schema) ||
        (schema.isDouble() && schema.toDouble() == std::floor(schema.toDouble()) &&
         schema.toDouble() >= OldestResultsSchema && schema.toDouble() <= ResultsSchema))
        return std::nullopt;
    return "it is of schema " + JsonText(schema) + ", which this build does not read (it reads schemas " +
           std::to_string(OldestResultsSchema) + " to " + std::to_string(ResultsSchema) + ")";
}

std::optional<TMeasuredWay> WayOfJson(const QJsonObject& object)
{
    // An object with a key is looked up by that alone: an unknown key is not tried again by name.
    if (object.contains(key::Key))
        return WayKeyed(String(object[key::Key]));
    return WayNamed(String(object[key::Name]));
}

} // namespace varnel::json
