#pragma once

#include <functional>

namespace testing_support {

// Runs `body` in a child process that has a network of its own: a network
// namespace holding only the loopback interface, up. Fixed ports (the
// customer-service port 4001) are free there whatever the machine runs, and
// nothing the body starts is reachable from outside. The child starts this
// test program again to run only the current test, whose RunInOwnNetwork
// then runs the body; every program the body starts inherits the network.
// The namespace is one the child may make as root, else one inside a new
// user namespace where that is allowed. The child prints its failures as
// they come and tells by its exit status that the body ran and passed; the
// test fails when the body failed, did not run or the child died, and skips,
// saying why, only where no such network can be made.
void RunInOwnNetwork(const std::function<void()>& body);

} // namespace testing_support
