/*
 * Chooses the power backend from QOR_APM. "sim:" selects the scenario-driven simulation, logging
 * to QOR_APM_LOG; unset or "linux" selects the Linux backend.
 */
#include "power-tool/ApmDriver.h"

#include "power-tool/LinuxApm.h"
#include "power-tool/SimulatedApm.h"

namespace nuvap {

std::unique_ptr<PowerSystem> ChoosePowerSystem()
{
    const QString choice = qEnvironmentVariable("QOR_APM");
    // mid(4) strips the prefix, so "sim:a.txt" gives the scenario file "a.txt".
    if (choice.startsWith(QStringLiteral("sim:")))
        return std::make_unique<SimulatedPowerSystem>(choice.mid(4), qEnvironmentVariable("QOR_APM_LOG"));
    if (choice.isEmpty() || choice == QStringLiteral("linux")) {
        const QString root = qEnvironmentVariable("QOR_SYSFS_ROOT");
        return std::make_unique<LinuxPowerSystem>(root.isEmpty() ? QStringLiteral("/sys") : root);
    }
    // An unknown choice: a machine without the driver.
    return std::make_unique<LinuxPowerSystem>(QString());
}

} // namespace nuvap
