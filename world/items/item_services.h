#pragma once
// What the shop rows need of the front end, which fills it in when it loads its menu media.
// Until then there is no menu font, and the cost and description are not drawn.
#include <functional>
#include <memory>

class TBitmapFont;

struct TItemServices {
    std::function<std::shared_ptr<TBitmapFont>()> MenuFont;
};

TItemServices& ItemServices();
