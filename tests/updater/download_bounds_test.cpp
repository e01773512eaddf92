// A hostile mirror against the exchange's bounds: a body without a length
// that never ends, a length of seventeen digits, and a byte every so often
// within the idle limit. Each is refused at the body bound or the
// exchange's deadline, with at most the bound written; and a receive waits
// on the socket only when nothing is there (a whole file arrives in full
// chunks as fast as the mirror sends).
#include <chrono>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "support/mirror_server.h"
#include "support/test_support.h"
#include "updater/http_get.h"
#include "updater/update.h"

namespace
{

using clock_type = std::chrono::steady_clock;

const int64_t test_bound = 4 << 20;

class DownloadBounds : public testing::Test
{
protected:
	void SetUp() override
	{
		http_idle_limit_ms = 30000;
		http_deadline_ms = 600000;
		http_max_body_bytes = test_bound;
	}
	void TearDown() override
	{
		http_deadline_ms = 600000;
		http_max_body_bytes = int64_t(256) << 20;
	}

	// http_get_file of a served path; the bytes written into *written.
	int get(const std::string &path, long *written)
	{
		FILE *out = tmpfile();
		const std::string url = "http://" + mirror_.host() + "/~kor/updates1950/" + path;
		const int result = http_get_file(mirror_.host().c_str(), url.c_str(), out);
		fflush(out);
		fseek(out, 0, SEEK_END);
		*written = ftell(out);
		fclose(out);
		return result;
	}

	qvtest::MirrorServer mirror_;
};

TEST_F(DownloadBounds, EndlessAndHugeBodiesAreRefusedAtTheBound)
{
	const struct {
		const char *mode;
		long at_most; // bytes written before the refusal
	} cases[] = {{"endless", static_cast<long>(test_bound)}, {"huge", 0}};
	for (const auto &c : cases) {
		mirror_.put(std::string(c.mode) + ".dat", std::string(1000, 'z'));
		mirror_.set_mode(std::string("~kor/updates1950/") + c.mode + ".dat", c.mode);
	}
	ASSERT_TRUE(mirror_.start());
	for (const auto &c : cases) {
		long written = -1;
		EXPECT_EQ(HTTP_RESULT_BAD_RESPONSE, get(std::string(c.mode) + ".dat", &written)) << c.mode;
		EXPECT_LE(written, c.at_most) << c.mode;
	}
}

TEST_F(DownloadBounds, ATrickleWithinTheIdleLimitEndsAtTheDeadline)
{
	mirror_.put("slow.dat", std::string(1000, 'y'));
	mirror_.set_mode("~kor/updates1950/slow.dat", "trickle");
	mirror_.set_trickle_seconds(0.2);
	ASSERT_TRUE(mirror_.start());
	http_idle_limit_ms = 5000;
	http_deadline_ms = 1500;
	const auto begin = clock_type::now();
	long written = -1;
	EXPECT_EQ(HTTP_RESULT_BAD_RESPONSE, get("slow.dat", &written));
	const auto took = clock_type::now() - begin;
	EXPECT_GE(took, std::chrono::milliseconds(1400));
	EXPECT_LT(took, std::chrono::seconds(15));
	EXPECT_GT(written, 0) << "bytes came, so the idle limit never struck";
	EXPECT_LT(written, 1000);
}

TEST_F(DownloadBounds, ABodyAtTheBoundIsTakenWhole)
{
	mirror_.put("full.dat", std::string(static_cast<size_t>(test_bound), 'x'));
	ASSERT_TRUE(mirror_.start());
	long written = -1;
	EXPECT_EQ(HTTP_RESULT_OK, get("full.dat", &written));
	EXPECT_EQ(static_cast<long>(test_bound), written);
}

} // namespace
