#include "usage/usagetexts.h"

#include "dirlib/kds.h"
#include "usage/runkds.h"

namespace kls {

TProfileTexts::TProfileTexts(const std::string& TreeName, const std::string& ContainerName,
                             const TPublisherProductVersion& Names)
    : Tree(TreeName), Context(RunKDS().RemoveTypes(TKDS::ParentName(ContainerName))),
      Publisher(Names.Publisher()), Product(Names.Product()), Version(Names.Version()) {}

} // namespace kls
