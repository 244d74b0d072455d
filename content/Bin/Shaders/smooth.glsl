// Softens the world image: each pixel mixed with its four neighbours.
varying vec2 v_pixel;

void main()
{
    vec4 centre = texture2DRect(p_rendertexture, v_pixel);
    vec4 around = texture2DRect(p_rendertexture, v_pixel + vec2(1.0, 0.0))
                + texture2DRect(p_rendertexture, v_pixel - vec2(1.0, 0.0))
                + texture2DRect(p_rendertexture, v_pixel + vec2(0.0, 1.0))
                + texture2DRect(p_rendertexture, v_pixel - vec2(0.0, 1.0));
    gl_FragColor = mix(centre, around * 0.25, 0.5);
}
