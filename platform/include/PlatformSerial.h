#pragma once
// Host side of the serial ports: which host device a "COMn:" name opens, and the driver lists
// the system reads from the registry. Nothing here exists on the device; main() and tests call it.

#include <string>

namespace platform {

// The layer's own registry key (under HKEY_LOCAL_MACHINE) mapping "COMn:" value names to host
// device paths, e.g. "COM3:"="/dev/ttyUSB0". People may edit it; numbers once given stay.
inline constexpr const char16_t* kSerialPortsKey = u"Platform\\SerialPorts";

// Call after SetDeviceRoot. Gives every host serial device (/dev/ttyUSB*, /dev/ttyACM*,
// /dev/rfcomm*, and /dev/ttyS* that have a UART) that has no number yet the lowest free one in
// kSerialPortsKey, then rebuilds "Drivers\Active" (pluggable and environment-mapped ports) and
// "Drivers\BuiltIn" (on-board UARTs) from the ports whose devices exist. Returns the number of
// ports listed.
int InitSerialPorts();

// The host device that "COM<portNumber>:" opens: the environment variable TARVOMA_COM<n> when
// set (a test maps COM3: to a pseudo-terminal this way), else the registry mapping; empty when
// the port is not mapped.
std::string SerialPortDevicePath(unsigned portNumber);

// Test seam: makes SetupComm fail on every port while set.
void SetSetupCommFails(bool fail);
bool SetupCommFails();

}  // namespace platform
