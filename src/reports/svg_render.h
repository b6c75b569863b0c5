// SVG drawn into PNG or PDF bytes by librsvg and cairo: the figures of the batch commands
// in the formats a slide or a paper takes. Kept out of the core because librsvg reads the
// system's fonts.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace vorn {

enum class RenderFormat { png, pdf };

struct RenderError {
    std::string message;
};

// The SVG document drawn at the size its <svg> element gives, in pixels; a PDF page has
// that size at 96 pixels to the inch. A PNG has a white background.
std::variant<std::string, RenderError> render_svg(std::string_view svg, RenderFormat format);

}  // namespace vorn
