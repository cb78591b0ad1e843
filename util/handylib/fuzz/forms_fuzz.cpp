// Fuzz target of the window-form and dialog-template readers: any bytes either parse or are
// refused, never read past their end; the class of every parsed item can be asked for.
#include <cstddef>
#include <cstdint>

#include "../forms_format.h"

namespace {

void read_all(const uint8_t* data, size_t size) {
  if (auto form = handylib::forms::parse_window_form(data, size)) {
    size_t total = form->caption.size();
    for (const auto& c : form->children) total += c.class_name.size() + c.text.size();
    (void)total;
  }
  if (auto t = handylib::forms::parse_dialog_template(data, size))
    for (const auto& item : t->items) (void)handylib::forms::item_class(item);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  read_all(data, size);
  return 0;
}
