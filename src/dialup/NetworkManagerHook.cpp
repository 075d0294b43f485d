// Stand-in for the NetworkManager backend until it is built: NetworkManager
// never answers, so without TAKTOMAT_DIALUP the program runs without dial-up
// networking. The backend's own source replaces this file.
#include "dialup/DialUpServiceFactory.h"

namespace NetworkManagerDialUp {
bool answers()
{
    return false;
}

std::unique_ptr<DialUpService> create()
{
    return nullptr;
}
} // namespace NetworkManagerDialUp
