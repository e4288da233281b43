/*
 * Writes a comparison as plain text: its title, a line for each way with that way's changes, the
 * ratio's line where there is one, and the advice.
 */
#include "report/Report.h"

#include "report/ReportParts.h"

namespace varnel {

std::string FormatComparison(const TComparison& comparison)
{
    std::string text = ComparisonTitle(comparison) + '\n';
    for (const TWayComparison& way : comparison.Ways) {
        text += "  " + std::string(WayName(way.Way)) + ": ";
        // The separator precedes every change but the first, so none trails.
        for (std::size_t k = 0; k < way.Changes.size(); ++k)
            text += (k == 0 ? "" : "; ") + FigureLabel(way.Changes[k]) + " " + ChangeText(way.Changes[k].Change);
        if (way.Variants)
            text += "; " + VariantsText(*way.Variants);
        text += '\n';
    }
    if (comparison.Ratio)
        text += "  Speed Ratio: " + ChangeText(*comparison.Ratio) + '\n';
    text += std::string(AcrossRunsAdvice) + '\n';
    return text;
}

} // namespace varnel
