/*
 * Draws one container's usage by walking back from the newest hour. Each hour is turned into local
 * time, Demand gives its share of busy seats, and the plan and the seeded noise make counts of it.
 * Both vectors grow in step, so an index means the same hour in each.
 */
#include "tools/mkdemo/usagehistory.h"

#include "tools/mkdemo/demorandom.h"

#include <algorithm>
#include <cmath>

namespace mkdemo {
namespace {

constexpr int kLocalOffsetHours = 1; // the demo's offices keep Central European time
constexpr int kNotionalUnlimitedSeats = 80;

// Share of the seats in use at a local hour of a weekday (0 Monday).
double Demand(int weekday, int hour) {
    if (weekday >= 5)
        return (hour >= 9 && hour < 17) ? 0.08 : 0.03;
    if (hour >= 8 && hour < 18)
        return hour == 12 ? 0.8 : 1.0;
    if (hour == 7 || hour == 18 || hour == 19)
        return 0.35;
    return 0.05;
}

} // namespace

UsageHistory DrawUsageHistory(const UsagePlan& plan, std::int32_t newestHour, std::uint64_t seed) {
    DemoRandom rng(seed);
    const int hours = plan.days * 24;
    UsageHistory history;
    history.inUse.reserve(hours);
    history.installed.reserve(hours);
    for (int i = 0; i < hours; ++i) {
        const std::int64_t local = static_cast<std::int64_t>(newestHour) - std::int64_t{3600} * i +
                                   3600 * kLocalOffsetHours;
        const std::int64_t day = local / 86400;
        // Day 0 gives 3, Thursday when Monday is 0.
        const int weekday = static_cast<int>((day + 3) % 7); // 1970-01-01 was a Thursday
        const int hour = static_cast<int>((local % 86400) / 3600);

        int seats = plan.unlimited ? kNotionalUnlimitedSeats : plan.installed;
        // A larger i is an older hour, so this is the time before the purchase: 10 licences become
        // 7, and 1 stays 1 instead of dropping to 0.
        if (plan.purchaseHour >= 0 && i >= plan.purchaseHour)
            seats = std::max(1, seats * 7 / 10);
        const double demand = Demand(weekday, hour) * plan.load * (0.85 + 0.15 * rng.Fraction());
        int inUse = static_cast<int>(std::lround(seats * demand));
        // The 0.8 bound admits weekday hours 8 to 17, lunch included.
        const bool overLimit = plan.overLimitStart >= 0 && i >= plan.overLimitStart &&
                               i < plan.overLimitStart + plan.overLimitHours &&
                               Demand(weekday, hour) >= 0.8;
        // With 50 seats the excess is 1 to 10. This extra draw also shifts the noise of the older
        // hours that follow.
        if (overLimit)
            inUse = seats + rng.Between(1, std::max(1, seats / 5));
        history.inUse.push_back(inUse);
        history.installed.push_back(plan.unlimited ? -1 : seats);
    }
    return history;
}

} // namespace mkdemo
