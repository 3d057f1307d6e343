#include "resources/librarymodule.h"

#include "win/resources.h"

#include <QString>

// Outside any namespace, as the resource initialiser's name requires. The
// call also keeps the resources' object file in every program that links us.
static void InitLibraryResources() {
#ifdef KLS_HAVE_LIBRARY_RESOURCES
    Q_INIT_RESOURCE(klsext32);
#endif
}

namespace kls {

win::HMODULE RegisterLibraryResources() {
    InitLibraryResources();
    return win::RegisterResourceModule(QStringLiteral(":/klsext32"));
}

} // namespace kls
