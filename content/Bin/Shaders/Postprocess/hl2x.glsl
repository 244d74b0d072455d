// Smooths the upscaled picture: each pixel is blended with its neighbours p_factor window
// pixels away, so the edges of the enlarged game pixels soften.
uniform float p_factor;
varying vec2 v_pixel;

void main()
{
    vec2 reach = vec2(max(p_factor, 0.0) * 0.5);
    vec4 centre = texture2DRect(p_rendertexture, v_pixel);
    vec4 around = texture2DRect(p_rendertexture, v_pixel + vec2(reach.x, 0.0))
                + texture2DRect(p_rendertexture, v_pixel - vec2(reach.x, 0.0))
                + texture2DRect(p_rendertexture, v_pixel + vec2(0.0, reach.y))
                + texture2DRect(p_rendertexture, v_pixel - vec2(0.0, reach.y));
    gl_FragColor = mix(centre, around * 0.25, 0.5);
}
