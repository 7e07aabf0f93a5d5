"""What the browser test and its modules fail with: a Failure, said in words."""


class Failure(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Failure(what)
