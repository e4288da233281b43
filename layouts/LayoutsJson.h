#pragma once

// The JSON of a comparison over layouts, its keys spelt here alone: `layouts` {`this_source`,
// `other_source`, `metric`, `margin_percent`, `spread_from` ("pairs" or "base"), `pairs`:
// [{`this_seed`, `other_seed`, `file`, `run` (the pair's own file as it was, every round of it
// kept)}], `base_against_base`: [{`this_seed`, `other_seed`, `file`, `run`}], `ways`: [{`name`,
// `key`, `change_percent`, `low95`, `high95`, `verdict`, `margin_percent` (across the
// layouts), `layouts`, `layout_spread_percent`, `faster_alone`, `slower_alone`, `pairs`: [each
// pair's own change, the same five], `other_pixels` (the seeds of this side's layouts that drew
// other pixels than their base)}], `ratio` {the same as a way, without `name`, `key` and `other_pixels`}}.

#include "layouts/LayoutsComparison.h"

#include <QByteArray>

#include <vector>

namespace varnel {

// `pairFiles` and `baseFiles`: the bytes of each run's file, in the order of the comparison's
// runs and of its base's runs.
QByteArray LayoutsJson(const TLayoutsComparison& comparison, const std::vector<QByteArray>& pairFiles,
                       const std::vector<TLayoutRun>& baseRuns, const std::vector<QByteArray>& baseFiles);

} // namespace varnel
