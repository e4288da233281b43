#include "results/ResultsJson.h"

#include "results/JsonKeys.h"
#include "results/JsonParts.h"
#include "results/OldSchemas.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace varnel {

using namespace json;

std::variant<TMeasurement, TSweep, TUnreadable> ReadResults(std::string_view bytes)
{
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!document.isObject())
        return TUnreadable{"it is no JSON object"};
    const QJsonObject root = document.object();
    if (const std::optional<std::string> refusal = SchemaRefusal(root))
        return TUnreadable{*refusal};
    if (root.contains(key::Against))
        return TUnreadable{"it measured two builds against each other; measure them --against each other again"};
    if (root.contains(key::Sweep))
        return ReadSweep(root);
    if (root.contains(key::Ways))
        return ReadMeasurement(root);
    return TUnreadable{"it is no measurement of Varnel's"};
}

} // namespace varnel
