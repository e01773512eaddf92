// Water surface without reflection. Texture coordinates come from the fixed
// vertex stage: unit 0 the tile, unit 3 the noise; in the shadow-mapped
// scene (USE_SHADOW) the shadow map takes unit 0 and the tile unit 1.
// Built with USE_NOISE, USE_FOG and USE_SHADOW defined as the state needs.

uniform sampler2D tile_texture;

#ifdef	USE_SHADOW
uniform sampler2DShadow shadow_texture;
#endif

#ifdef	USE_NOISE
uniform sampler3D noise_texture;
uniform vec4 noise_scale;
uniform float time;
#endif

void main()
{
#ifdef	USE_SHADOW
	vec2 tile_coord = gl_TexCoord[1].st;
#else
	vec2 tile_coord = gl_TexCoord[0].st;
#endif

#ifdef	USE_NOISE
	// Two noise channels, drifting through the volume with time, shift the
	// tile lookup by a little.
	vec3 noise_coord = vec3(gl_TexCoord[3].st * noise_scale.zw, time);
	vec2 wave = texture3D(noise_texture, noise_coord).ra * 2.0 - 1.0;
	tile_coord += wave * noise_scale.xy;
#endif

	vec4 color = texture2D(tile_texture, tile_coord) * gl_Color;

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
