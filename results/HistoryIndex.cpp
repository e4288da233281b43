/*
 * Reads the JSON index of a history into memory and checks it as it goes, stopping at the first
 * fault with a reason. The head comes first: the schema, the first commit, then the ways. The
 * commits follow, and each timed one pulls in its paired runs through the caller's readRun. The
 * ways must be read before the commits, because every run is checked to hold a change for each of
 * them.
 */
#include "results/HistoryIndex.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <utility>

namespace varnel {

namespace {

std::string StringOf(const QJsonValue& value)
{
    return value.toString().toStdString();
}

bool IsCommit(const std::string& text)
{
    // A full hash has 40 hex digits (SHA-1) or 64 (SHA-256), in lower case as git prints it. An
    // abbreviated hash such as "1a2b3c4" is refused, and so is empty text, which is what a missing
    // key reads as.
    return (text.size() == 40 || text.size() == 64) &&
           text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

const TPairedWayChange* ChangeOf(const TPairedChanges& changes, TMeasuredWay way)
{
    // The pointer returned points into `changes` and lasts no longer than its list of ways.
    for (const TPairedWayChange& change : changes.Ways)
        if (change.Way == way)
            return &change;
    return nullptr;
}

std::variant<THistory, TUnreadable> ReadHistory(std::string_view bytes,
                                                const std::function<std::optional<std::string>(const std::string&)>& readRun)
{
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!document.isObject())
        return TUnreadable{"it is no JSON object"};
    const QJsonObject root = document.object();
    // A missing or non-numeric schema reads as 0, which differs from HistorySchema and so is
    // refused here too.
    if (root[QStringLiteral("history")].toInt() != HistorySchema)
        return TUnreadable{"it is no index of a history of schema " + std::to_string(HistorySchema)};
    THistory history;
    const QJsonObject first = root[QStringLiteral("first")].toObject();
    history.FirstCommit = StringOf(first[QStringLiteral("commit")]);
    history.FirstSubject = StringOf(first[QStringLiteral("subject")]);
    if (!IsCommit(history.FirstCommit))
        return TUnreadable{"its first commit is no commit's hash"};
    for (const QJsonValue& key : root[QStringLiteral("ways")].toArray()) {
        const std::optional<TMeasuredWay> way = WayKeyed(StringOf(key));
        // The test for an unknown way comes first, since `*way` may be read only where there is
        // one.
        if (!way || std::find(history.Ways.begin(), history.Ways.end(), *way) != history.Ways.end())
            return TUnreadable{"its ways hold '" + StringOf(key) + "', which is no way, or twice"};
        history.Ways.push_back(*way);
    }
    if (history.Ways.empty())
        return TUnreadable{"it names no way"};
    // Nothing returned means no error, which covers two cases: the run was read into `into`, or
    // the entry names no such run and `into` stays empty. Callers tell them apart by `into`.
    const auto run = [&](const QJsonObject& entry, const QString& name,
                         std::optional<TPairedChanges>& into) -> std::optional<std::string> {
        if (!entry[name].isString())
            return std::nullopt;
        const std::string file = StringOf(entry[name]);
        const std::optional<std::string> runBytes = readRun(file);
        if (!runBytes)
            return "its run " + file + " cannot be read";
        auto changes = ReadPairedChanges(*runBytes);
        if (const TUnreadable* unreadable = std::get_if<TUnreadable>(&changes))
            return "its run " + file + " cannot be read: " + unreadable->Reason;
        into = std::move(std::get<TPairedChanges>(changes));
        // A run may hold more ways than the history does; only a lacking one refuses it.
        for (TMeasuredWay way : history.Ways)
            if (!ChangeOf(*into, way))
                return "its run " + file + " holds no change of " + std::string(WayName(way));
        return std::nullopt;
    };
    for (const QJsonValue& each : root[QStringLiteral("commits")].toArray()) {
        const QJsonObject entry = each.toObject();
        THistoryCommit commit;
        commit.Commit = StringOf(entry[QStringLiteral("commit")]);
        commit.Subject = StringOf(entry[QStringLiteral("subject")]);
        if (!IsCommit(commit.Commit))
            return TUnreadable{"it holds a commit that is no commit's hash"};
        const std::string state = StringOf(entry[QStringLiteral("state")]);
        // "timed" needs no branch of its own, because a new commit starts as Timed; other text,
        // including that of a missing key, is refused.
        if (state == "unbuilt")
            commit.State = THistoryCommit::TState::Unbuilt;
        else if (state == "failed")
            commit.State = THistoryCommit::TState::Failed;
        else if (state != "timed")
            return TUnreadable{"the state of " + commit.Commit + " is '" + state + "', not timed, unbuilt or failed"};
        if (commit.State == THistoryCommit::TState::Timed) {
            // Must be checked before the loop below, where `run` passes over an absent name
            // without an error. A missing run against the parent is let through that way.
            if (!entry[QStringLiteral("against_first")].isString())
                return TUnreadable{commit.Commit + " was timed, but its index names no run against the first commit"};
            // The pointers lead into this `commit`, so both runs must be filled before it is moved
            // into the history.
            for (const auto& [name, into] : {std::pair{QStringLiteral("against_first"), &commit.AgainstFirst},
                                             std::pair{QStringLiteral("against_parent"), &commit.AgainstParent}})
                if (const std::optional<std::string> error = run(entry, name, *into))
                    return TUnreadable{commit.Commit + ": " + *error};
        }
        history.Commits.push_back(std::move(commit));
    }
    return history;
}

} // namespace varnel
