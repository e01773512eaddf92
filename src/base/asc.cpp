#include "base/asc.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

char *safe_strncpy(char *dst, const char *src, size_t size)
{
	if (size == 0)
		return dst;
	strncpy(dst, src, size - 1);
	dst[size - 1] = '\0';
	return dst;
}

char *safe_strncpy2(char *dst, const char *src, size_t size, size_t src_len)
{
	if (size == 0)
		return dst;
	if (src_len < size) {
		strncpy(dst, src, src_len);
		dst[src_len] = '\0';
		return dst;
	}
	return safe_strncpy(dst, src, size);
}

char *safe_strcat(char *dst, const char *src, size_t size)
{
	size_t n = strlen(dst);
	if (n < size) {
		strncpy(dst + n, src, size - n - 1);
		dst[size - 1] = '\0';
	}
	return dst;
}

int safe_snprintf(char *buf, size_t size, const char *format, ...)
{
	if (size == 0)
		return 0;
	va_list ap;
	va_start(ap, format);
	int ret = vsnprintf(buf, size, format, ap);
	va_end(ap);
	buf[size - 1] = '\0';
	if (ret >= 0 && static_cast<size_t>(ret) < size)
		return ret;
	return static_cast<int>(size);
}

char *my_strncp(char *dst, const char *src, size_t n)
{
	size_t i = 0;
	while (i + 1 < n && src[i] != '\0') {
		dst[i] = src[i];
		i++;
	}
	dst[i] = '\0';
	return dst;
}
