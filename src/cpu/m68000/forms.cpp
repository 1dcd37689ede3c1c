// The run-time copy of the collected form list, for the table builder and
// the parts of the core that instantiate no handlers.
#include "cpu/m68000/form_list.h"

namespace m68k {

const FormList m68000_forms = m68000_form_list;

}  // namespace m68k
