#pragma once
// CTakesNothing: a pre-transform that never takes the text. With it the
// whole-text conversions run one step per character, the reference for the
// stretches they otherwise convert in one go.

#include <cstdint>

namespace fenksystem {

template <class Interface>
class CTakesNothing : public Interface {
 public:
  const char16_t* Transform(typename Interface::DataSource&, uint32_t position, uint32_t,
                            uint32_t& end, uint32_t& count) override {
    end = position;
    count = 0;
    return nullptr;
  }
};

}  // namespace fenksystem
