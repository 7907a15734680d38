import json


def dumps(doc):
    # One scene object a line (its children indented below it), so diffs stay readable.
    out = ['{"objects": [']
    def obj(o, ind):
        o = dict(o)
        kids = o.pop("children", None)
        head = json.dumps(o, separators=(", ", ": "))
        if kids:
            lines = [" " * ind + head[:-1] + ', "children": [']
            for i, k in enumerate(kids):
                lines.append(obj(k, ind + 2) + ("," if i + 1 < len(kids) else ""))
            lines.append(" " * ind + "]}")
            return "\n".join(lines)
        return " " * ind + head
    objs = doc["objects"]
    for i, o in enumerate(objs):
        out.append(obj(o, 2) + ("," if i + 1 < len(objs) else ""))
    out.append("]}")
    return "\n".join(out) + "\n"
