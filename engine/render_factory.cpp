#include "engine/render.h"

namespace kv::engine {

RenderKind RenderKindForType(int controlType) {
    switch (controlType) {
        case 0:
        case 2:
        case 3:
        case 4:
        case 5:
        case 8:
        case 14:
        case 15:
            return RenderKind::Image;
        case 6:
        case 7:
        case 9:
        case 10:
        case 19:
            return RenderKind::Text;
        case 11:
        case 12:
        case 13:
            return RenderKind::Button;
        case 18:
            return RenderKind::Tip;
        default:  // 1 has no render of its own; 16, 17 and above 19 are not control types
            return RenderKind::None;
    }
}

}  // namespace kv::engine
