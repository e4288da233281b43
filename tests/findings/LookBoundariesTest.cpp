// Each look of a run with a budget spends the share of the error that its processes allow: the
// first look, after FirstLook processes of a plan of P, may call an unchanged build different
// with a chance of alpha * (FirstLook / P)^3, and where it is the run's last it spends all of
// alpha, as a single look does.

#include "findings/PairedSummary.h"
#include "stats/Sequential.h"

#include <gtest/gtest.h>

#include <cmath>

namespace varnel {
namespace {

// The chance that a normal estimate of no change reaches `boundary` on either side.
double TwoSidedChance(double boundary)
{
    return 2.0 * (1.0 - NormalCdf(boundary));
}

TEST(PairedLooks, TheFirstLookSpendsWhatItsShareOfTheProcessesAllows)
{
    for (const int planned : {5, 6, 8, 12, 20, 40}) {
        SCOPED_TRACE(planned);
        const TPairedLooks looks(TPairedSchedule{3.0 * planned, planned, planned});
        const double fraction = static_cast<double>(FirstLook) / planned;
        EXPECT_NEAR(TwoSidedChance(looks.Boundary(FirstLook)) / (PairedAlpha * fraction), 1.0, 1e-3);
        EXPECT_NEAR(TwoSidedChance(looks.Boundary(FirstLook, true)) / PairedAlpha, 1.0, 1e-3);
    }
}

} // namespace
} // namespace varnel
