"""CREATE TABLE statements rewritten the ways SQL allows and stores keep: one
column per line, indented by tabs or blanks, comments between the tokens,
names in every quoting form, types and checks with parentheses and commas of
their own, table constraints after the columns, and tables renamed or grown
by ALTER TABLE. The engine reads the rewritten table exactly as the one-line
original, so the rows written into it stay the same."""

import re

CONSTRAINT_WORDS = ("CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN")
# Each name's quoting, in turn: bare, "name", [name], `name`, 'name'.
QUOTES = [("", ""), ('"', '"'), ("[", "]"), ("`", "`"), ("'", "'")]
# What separates two definitions, in turn.
SEPARATORS = [",\n\t", ",\n    ", "\n\t, ", ", -- %s\n\t", " /* %s */,\r\n\t\t"]


def split_definitions(body):
    """The definitions of a column list, split at the commas outside parentheses."""
    parts, depth, current = [], 0, ""
    for c in body:
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        if c == "," and depth == 0:
            parts.append(current.strip())
            current = ""
        else:
            current += c
    parts.append(current.strip())
    return parts


def is_constraint(definition):
    return re.match(r"\w+", definition).group(0).upper() in CONSTRAINT_WORDS


def rewrite_column(definition, i):
    name, _, rest = definition.partition(" ")
    opening, closing = QUOTES[i % len(QUOTES)]
    rest = rest.strip()
    if "PRIMARY KEY" not in rest.upper():
        # Types with parentheses keep their affinity: VARCHAR (text),
        # DECIMAL (numeric, as TIMESTAMP is).
        rest = re.sub(r"^VARCHAR\b", "VARCHAR ( 255, 0 )", rest)
        rest = re.sub(r"^TIMESTAMP\b", "DECIMAL(20,\t6)", rest)
        if i % 3 == 1:
            # Always true, whatever the column holds.
            rest += ' CHECK (coalesce("%s", 0) = coalesce("%s", 0))' % (name, name)
    gap = ["\t", " /* type */ ", "  "][i % 3]
    return opening + name + closing + (gap + rest if rest else "")


def rewrite(statement, table_index):
    """The one-line statement CREATE TABLE name (definitions) over several lines."""
    match = re.match(r"CREATE TABLE (\w+) ?\((.*)\)\s*$", statement, re.S)
    name, body = match.group(1), match.group(2)
    definitions = split_definitions(body)
    columns = [d for d in definitions if not is_constraint(d)]
    constraints = definitions[len(columns):]
    parts = [rewrite_column(d, i + table_index) for i, d in enumerate(columns)]
    # A check over two columns, named, with nested parentheses, after them.
    first = columns[0].split()[0]
    constraints = constraints + ["CONSTRAINT \"%s check\" CHECK ((\"%s\" IS NULL) OR (typeof(\"%s\") IN "
                                 "('integer', 'text')))" % (name, first, first)]
    text = "CREATE TABLE %s (\n\t-- %s, as a store writes it\n\t" % (
        ['"%s"' % name, "[%s]" % name, "`%s`" % name, name][table_index % 4], name)
    for i, part in enumerate(parts + constraints):
        if i > 0:
            separator = SEPARATORS[(i + table_index) % len(SEPARATORS)]
            text += separator % ("column %d" % i) if "%s" in separator else separator
        text += part
    return text + "\n)"


class SchemaForms:
    """Runs a database's CREATE TABLE statements rewritten; renames the tables
    named in renamed into place from another name, and adds the last column
    of the tables named in grown by ALTER TABLE ADD COLUMN (before any row)."""

    def __init__(self, renamed=(), grown=()):
        self.renamed = set(renamed)
        self.grown = set(grown)
        self.count = 0

    def run(self, conn, statement):
        match = re.match(r"CREATE TABLE (\w+) ?\((.*)\)\s*$", statement, re.S)
        if not match:
            return conn.execute(statement)
        name, body = match.group(1), match.group(2)
        definitions = split_definitions(body)
        added = None
        if name in self.grown:
            columns = [d for d in definitions if not is_constraint(d)]
            added = columns[-1]
            definitions.remove(added)
        created = name + "_before_rename" if name in self.renamed else name
        one_line = "CREATE TABLE %s (%s)" % (created, ", ".join(definitions))
        cursor = conn.execute(rewrite(one_line, self.count))
        self.count += 1
        if added:
            conn.execute('ALTER TABLE "%s" ADD COLUMN %s' % (created, added))
        if created != name:
            conn.execute('ALTER TABLE "%s" RENAME TO "%s"' % (created, name))
        return cursor
