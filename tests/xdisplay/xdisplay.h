#pragma once

namespace testing_support {

// True when the tests run on the private X display (Xvfb started); false
// when it could not start and Qt runs offscreen instead.
bool OnXDisplay();

} // namespace testing_support
