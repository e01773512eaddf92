// A disk that takes no more than a few bytes per file while a SmallDisk
// lives (the file size limit of the process): a write past them fails
// with an error, SIGXFSZ ignored. Header only.
#ifndef QV_TESTS_SMALL_DISK_H
#define QV_TESTS_SMALL_DISK_H

#include <csignal>

#include <sys/resource.h>

namespace qvtest
{

class SmallDisk
{
public:
	SmallDisk()
	{
		getrlimit(RLIMIT_FSIZE, &saved_);
		handler_ = signal(SIGXFSZ, SIG_IGN);
		struct rlimit small = saved_;
		small.rlim_cur = 16;
		setrlimit(RLIMIT_FSIZE, &small);
	}
	~SmallDisk()
	{
		setrlimit(RLIMIT_FSIZE, &saved_);
		signal(SIGXFSZ, handler_);
	}
	SmallDisk(const SmallDisk &) = delete;
	SmallDisk &operator=(const SmallDisk &) = delete;

private:
	struct rlimit saved_;
	void (*handler_)(int);
};

} // namespace qvtest

#endif
