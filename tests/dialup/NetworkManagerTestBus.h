#pragma once

#include "dialup/NetworkManagerStandIn.h"
#include "support/PrivateBusEnvironment.h"

// The private system bus that NetworkManager's stand-in runs on.
using PrivateSystemBusEnvironment = PrivateBusEnvironment<PrivateBus::Kind::System>;
