#include "HelpBrowserLayout.h"

#include <algorithm>

namespace tarvio {

HelpViewSize HelpViewSizeFor(int clientWidth, int clientHeight, int toolbarHeight)
{
    HelpViewSize size;
    size.width = std::max(0, clientWidth - 200);
    size.height = std::max(0, clientHeight - (toolbarHeight - 100) - 200);
    return size;
}

} // namespace tarvio
