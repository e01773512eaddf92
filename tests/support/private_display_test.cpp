// The tests' private X server takes a display number no other X server
// holds: a number whose socket is there without its lock file (a server
// started with -displayfd, or a killed one) is passed over, and so is a
// locked one; the display it names takes clients. It writes its own lock
// file: a picker that reads the lock files alone (xvfb-run -a) passes its
// number over.
#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

#include "support/private_display.h"
#include "support/test_support.h"

namespace
{

// The first number from `from` that no X server holds, with the next
// two free too, among the numbers the tests' displays never start from.
int three_free_numbers(int from)
{
	for (int n = from; n + 2 < qvtest::PrivateDisplay::last_number; n++)
		if (!qvtest::PrivateDisplay::in_use(n) && !qvtest::PrivateDisplay::in_use(n + 1) &&
		    !qvtest::PrivateDisplay::in_use(n + 2))
			return n;
	return -1;
}

TEST(PrivateDisplay, PassesOverANumberWithASocketButNoLockAndOneWithALock)
{
	const int n = three_free_numbers(900);
	ASSERT_GT(n, 0);
	const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
	const std::string lock = "/tmp/.X" + std::to_string(n + 1) + "-lock";
	qvtest::make_dirs("/tmp/.X11-unix");
	qvtest::write_file(socket, "");
	qvtest::write_file(lock, "");
	{
		qvtest::PrivateDisplay display(n);
		EXPECT_EQ(":" + std::to_string(n + 2), display.name());
		EXPECT_EQ(0, qvtest::run("xdpyinfo -display " + display.name() + " >/dev/null 2>&1 || "
					 "DISPLAY=" + display.name() + " xdotool getdisplaygeometry >/dev/null"));
	}
	EXPECT_EQ(0, access(socket.c_str(), F_OK)) << "the other server's socket was taken over";
	unlink(socket.c_str());
	unlink(lock.c_str());
}

// (Several xvfb-run started at once can meet on one number and fail
// among themselves: it is tried three times, and none may run on ours.)
TEST(PrivateDisplay, ALockFilePickerPassesOverItsNumber)
{
	const int n = three_free_numbers(950);
	ASSERT_GT(n, 0);
	qvtest::PrivateDisplay display(n);
	ASSERT_FALSE(display.name().empty());
	const std::string ours = display.name().substr(1);
	// The first choice of a picker by lock files (xvfb-run -a's way).
	EXPECT_NE(ours, qvtest::run_output("i=" + ours + "; while [ -f /tmp/.X$i-lock ]; do i=$((i + 1)); done; printf %s $i"));
	const std::string picked = qvtest::run_output("for try in 1 2 3; do xvfb-run -a -n " + ours +
		" -s '-screen 0 64x64x24 -nolisten tcp' sh -c 'xdpyinfo >/dev/null && echo $DISPLAY' 2>/dev/null && break; done");
	EXPECT_EQ(':', picked[0]) << picked;
	EXPECT_EQ(std::string::npos, picked.find(":" + ours + "\n")) << picked;
}

} // namespace
