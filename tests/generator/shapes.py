"""Texts and identifiers of the shapes the readers tell apart, made from a seeded
random generator so that every run writes the same bytes."""

SAMPLE_TEXTS = [
    "Hello there",
    "Two lines\nsecond line",
    "Windows break\r\nnext",
    "Only a carriage return\rhere",
    "Unicode: Grüße, café, Ελληνικά, 日本語, emoji 😀",
    "",
    None,
    "Trailing newline\n",
    "A text with \"quotes\" and 'single' ones, commas, and; semicolons",
    "x",
    "Tab\tseparated\tvalues",
    "<b>html-like</b> &amp; text",
]

WORDS = ["alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel", "india", "juliet",
         "kilo", "lima", "mike", "november", "oscar", "papa", "quebec", "romeo", "sierra", "tango"]


def guid(rng):
    value = rng.getrandbits(128)
    text = "%032X" % value
    return "%s-%s-%s-%s-%s" % (text[:8], text[8:12], text[12:16], text[16:20], text[20:])


def long_text(rng, length):
    out = []
    size = 0
    while size < length:
        word = rng.choice(WORDS)
        out.append(word)
        size += len(word) + 1
    return " ".join(out)[:length]


def phone(rng):
    return "+1555%07d" % rng.randrange(10000000)
