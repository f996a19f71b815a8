// Nuvap: brings the machine into standby, suspend or power-off through the
// power-management driver, programs its resume timer, or reports its power status.
#include "power-tool/ApmDriver.h"
#include "power-tool/PowerTool.h"

int main(int argc, char** argv)
{
    const std::unique_ptr<nuvap::PowerSystem> system = nuvap::ChoosePowerSystem();
    return nuvap::NuvapMain(argc, argv, *system);
}
