// Bloom: the bright parts of the picture, softened over their neighbourhood, are added on top.
varying vec2 v_pixel;

vec3 Bright(vec2 at)
{
    vec3 colour = texture2DRect(p_rendertexture, at).rgb;
    return max(colour - vec3(0.6), vec3(0.0));
}

void main()
{
    vec3 glow = vec3(0.0);
    for (int y = -2; y <= 2; y++)
        for (int x = -2; x <= 2; x++)
            glow += Bright(v_pixel + vec2(float(x), float(y)) * 2.0);
    vec3 colour = texture2DRect(p_rendertexture, v_pixel).rgb;
    gl_FragColor = vec4(colour + glow / 25.0, 1.0);
}
