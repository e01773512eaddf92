// Water surface that mirrors the scene. Texture coordinates come from the
// fixed vertex stage: unit 0 the tile, unit 1 the projected reflection,
// unit 3 the noise; in the shadow-mapped scene (USE_SHADOW) the shadow map
// takes unit 0 and the tile and the reflection move to units 1 and 2. Built with USE_CUBIC_FILTER and
// with USE_NOISE, USE_FOG and USE_SHADOW defined as the state needs.

uniform sampler2D tile_texture;
uniform sampler2D reflection_texture;
uniform float blend;

#ifdef	USE_CUBIC_FILTER
// Per texel fraction: the offsets h0 and h1 of the two linear fetches and
// the weight g1 of the second (a cubic B-spline in two fetches per axis).
uniform sampler1D hg_texture;
uniform vec2 texel_size_x;
uniform vec2 texel_size_y;
uniform vec2 size;
#endif

#ifdef	USE_SHADOW
uniform sampler2DShadow shadow_texture;
#endif

#ifdef	USE_NOISE
uniform sampler3D noise_texture;
uniform vec4 noise_scale;
uniform float time;
#endif

vec4 reflection_at(vec2 coord)
{
#ifdef	USE_CUBIC_FILTER
	vec2 texel = coord * size - 0.5;
	vec3 hg_x = texture1D(hg_texture, texel.x).xyz;
	vec3 hg_y = texture1D(hg_texture, texel.y).xyz;

	vec2 left = coord - hg_x.x * texel_size_x;
	vec2 right = coord + hg_x.y * texel_size_x;
	vec4 left_row = mix(texture2D(reflection_texture, left - hg_y.x * texel_size_y),
		texture2D(reflection_texture, left + hg_y.y * texel_size_y), hg_y.z);
	vec4 right_row = mix(texture2D(reflection_texture, right - hg_y.x * texel_size_y),
		texture2D(reflection_texture, right + hg_y.y * texel_size_y), hg_y.z);
	return mix(left_row, right_row, hg_x.z);
#else
	return texture2D(reflection_texture, coord);
#endif
}

void main()
{
#ifdef	USE_SHADOW
	vec2 tile_coord = gl_TexCoord[1].st;
	vec2 reflection_coord = gl_TexCoord[2].st / gl_TexCoord[2].q;
#else
	vec2 tile_coord = gl_TexCoord[0].st;
	vec2 reflection_coord = gl_TexCoord[1].st / gl_TexCoord[1].q;
#endif

#ifdef	USE_NOISE
	vec3 noise_coord = vec3(gl_TexCoord[3].st * noise_scale.zw, time);
	vec2 wave = texture3D(noise_texture, noise_coord).ra * 2.0 - 1.0;
	tile_coord += wave * noise_scale.xy;
	reflection_coord += wave * noise_scale.zw * 0.1;
#endif

	vec4 tile = texture2D(tile_texture, tile_coord) * gl_Color;
	vec4 color = vec4(mix(tile.rgb, reflection_at(reflection_coord).rgb, blend), tile.a);

#ifdef	USE_SHADOW
	float light = shadow2DProj(shadow_texture, gl_TexCoord[0]).r;
	color.rgb *= mix(0.5, 1.0, light);
#endif

#ifdef	USE_FOG
	float fog = clamp(exp(-gl_Fog.density * gl_FogFragCoord), 0.0, 1.0);
	color.rgb = mix(gl_Fog.color.rgb, color.rgb, fog);
#endif

	gl_FragColor = color;
}
