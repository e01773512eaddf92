// Column-order view matrices for the culling tests, built the way the GL
// calls of the same names build them, and clip planes taken as given.
#ifndef QV_TESTS_WORLD_VIEW_MATRICES_H
#define QV_TESTS_WORLD_VIEW_MATRICES_H

#include <array>
#include <cmath>

#include "world/frustum.h"

namespace qvtest
{

typedef std::array<float, 16> matrix4;

// The plane (a, b, c, d) as it stands (not normalised), with the sign masks
// the box tests expect.
inline frustum_plane make_plane(float a, float b, float c, float d)
{
	frustum_plane p;
	p.a = a;
	p.b = b;
	p.c = c;
	p.d = d;
	p.mask_x = a < 0 ? 0 : -1;
	p.mask_y = b < 0 ? 0 : -1;
	p.mask_z = c < 0 ? 0 : -1;
	return p;
}

inline matrix4 identity_matrix()
{
	matrix4 m{};
	m[0] = m[5] = m[10] = m[15] = 1.0f;
	return m;
}

inline matrix4 frustum_matrix(float l, float r, float b, float t, float n, float f)
{
	matrix4 m{};
	m[0] = 2 * n / (r - l);
	m[5] = 2 * n / (t - b);
	m[8] = (r + l) / (r - l);
	m[9] = (t + b) / (t - b);
	m[10] = -(f + n) / (f - n);
	m[11] = -1.0f;
	m[14] = -2 * f * n / (f - n);
	return m;
}

inline matrix4 perspective_matrix(float fovy_degrees, float aspect, float n, float f)
{
	float t = n * std::tan(fovy_degrees * 3.14159265f / 360.0f);
	return frustum_matrix(-t * aspect, t * aspect, -t, t, n, f);
}

inline matrix4 ortho_matrix(float l, float r, float b, float t, float n, float f)
{
	matrix4 m{};
	m[0] = 2 / (r - l);
	m[5] = 2 / (t - b);
	m[10] = -2 / (f - n);
	m[12] = -(r + l) / (r - l);
	m[13] = -(t + b) / (t - b);
	m[14] = -(f + n) / (f - n);
	m[15] = 1.0f;
	return m;
}

// a x b, both in column order.
inline matrix4 multiply(const matrix4 &a, const matrix4 &b)
{
	matrix4 m{};
	for (int c = 0; c < 4; c++) {
		for (int r = 0; r < 4; r++) {
			float s = 0;
			for (int k = 0; k < 4; k++)
				s += a[k * 4 + r] * b[c * 4 + k];
			m[c * 4 + r] = s;
		}
	}
	return m;
}

inline matrix4 translation_matrix(float x, float y, float z)
{
	matrix4 m = identity_matrix();
	m[12] = x;
	m[13] = y;
	m[14] = z;
	return m;
}

inline matrix4 look_at_matrix(const float *eye, const float *center, const float *up)
{
	float f[3] = {center[0] - eye[0], center[1] - eye[1], center[2] - eye[2]};
	float fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
	for (float &v : f)
		v /= fl;
	float s[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2], f[0] * up[1] - f[1] * up[0]};
	float sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
	for (float &v : s)
		v /= sl;
	float u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
	matrix4 m = identity_matrix();
	for (int i = 0; i < 3; i++) {
		m[i * 4 + 0] = s[i];
		m[i * 4 + 1] = u[i];
		m[i * 4 + 2] = -f[i];
	}
	m[12] = -(s[0] * eye[0] + s[1] * eye[1] + s[2] * eye[2]);
	m[13] = -(u[0] * eye[0] + u[1] * eye[1] + u[2] * eye[2]);
	m[14] = f[0] * eye[0] + f[1] * eye[1] + f[2] * eye[2];
	return m;
}

} // namespace qvtest

#endif
