/*
 * Makes the backend the adaptor's parent, which exports and deletes it.
 */
#include "shell/StatusNotifierItemAdaptor.h"

StatusNotifierItemAdaptor::StatusNotifierItemAdaptor(StatusNotifierTrayBackend* backend)
    : QDBusAbstractAdaptor(backend), m_backend(backend)
{
}
